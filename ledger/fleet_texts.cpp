#include "ledger/fleet_texts.h"

namespace {

// "%1" ... "%3" filled in, in order of their numbers.
std::string Fill(const char* text, const std::vector<std::string>& values) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && static_cast<std::size_t>(p[1] - '1') < values.size()) {
            out += values[static_cast<std::size_t>(p[1] - '1')];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

const char* Pick(bool japanese, const char* english, const char* japaneseText) { return japanese ? japaneseText : english; }

}  // namespace

std::string SyncCountsText(const SyncReport& report, bool j) {
    std::string text = Fill(Pick(j, "%1 sent, %2 already on the server", "%1 件を送信、%2 件はサーバーにありました"),
                            {std::to_string(report.sent), std::to_string(report.alreadyThere)});
    if (report.MarksTried()) {
        text += Fill(Pick(j, "; %1 marks sent", "。印 %1 件を送信"), {std::to_string(report.marksSent)});
    }
    if (report.marksOlder > 0) {
        text += Fill(Pick(j, ", %1 older than the server's, which stay", "、%1 件はサーバーの印の方が新しいためそのままです"),
                     {std::to_string(report.marksOlder)});
    }
    return text;
}

std::vector<std::string> SyncProblemLines(const SyncReport& report, bool j) {
    std::vector<std::string> lines;
    for (const RefusedRecord& refused : report.refused) {
        lines.push_back(Fill(Pick(j, "not sent, as the server refused it: %1: %2",
                                  "サーバーが受け付けなかったため送っていません: %1: %2"),
                             {refused.what, refused.reason}));
    }
    for (const auto& [vehicle, count] : report.otherVehicles) {
        if (vehicle.empty()) {
            lines.push_back(Fill(Pick(j, "%1 records read under no vehicle (vehicle= was empty) are not sent: this login is vehicle \"%2\"'s",
                                      "車両名なしで読んだ %1 件は送っていません（このログインは車両「%2」のものです）"),
                                 {std::to_string(count), report.vehicle}));
        } else {
            lines.push_back(Fill(Pick(j, "%1 records read under vehicle \"%2\" are not sent: this login is vehicle \"%3\"'s",
                                      "車両「%2」で読んだ %1 件は送っていません（このログインは車両「%3」のものです）"),
                                 {std::to_string(count), vehicle, report.vehicle}));
        }
    }
    for (const RefusedRecord& refused : report.refusedMarks) {
        lines.push_back(Fill(Pick(j, "marks not sent, as the server refused them: %1: %2",
                                  "サーバーが受け付けなかったため印を送っていません: %1: %2"),
                             {refused.what, refused.reason}));
    }
    for (const auto& [vehicle, count] : report.otherVehicleMarks) {
        if (vehicle.empty()) {
            lines.push_back(Fill(Pick(j, "the marks of %1 records read under no vehicle (vehicle= was empty) are not sent: this login is vehicle \"%2\"'s",
                                      "車両名なしで読んだ %1 件の印は送っていません（このログインは車両「%2」のものです）"),
                                 {std::to_string(count), report.vehicle}));
        } else {
            lines.push_back(Fill(Pick(j, "the marks of %1 records read under vehicle \"%2\" are not sent: this login is vehicle \"%3\"'s",
                                      "車両「%2」で読んだ %1 件の印は送っていません（このログインは車両「%3」のものです）"),
                                 {std::to_string(count), vehicle, report.vehicle}));
        }
    }
    if (report.marksWaiting > 0) {
        lines.push_back(Fill(Pick(j, "the marks of %1 records the server does not hold are not sent; they go once it holds them",
                                  "サーバーにない記録 %1 件の印は送っていません。記録が届いたあとで送ります"),
                             {std::to_string(report.marksWaiting)}));
    }
    if (!report.marksNotAllowed.empty()) {
        lines.push_back(Fill(Pick(j, "no marks were sent: %1", "印は送っていません: %1"), {report.marksNotAllowed}));
    }
    const char* lead = nullptr;
    switch (report.outcome) {
    case SyncOutcome::Done:
        break;
    case SyncOutcome::SettingRefused:
        lead = Pick(j, "the server's setting cannot be used: %1", "サーバーの設定を使えません: %1");
        break;
    case SyncOutcome::ServerFailed:
        lead = Pick(j, "the server cannot be reached or stopped answering: %1",
                    "サーバーにつながらないか、応答が途絶えました: %1");
        break;
    case SyncOutcome::ServerRefused:
        lead = Pick(j, "the server refused: %1", "サーバーに拒否されました: %1");
        break;
    case SyncOutcome::TableRefused:
        lead = Pick(j, "the server's tables are not as this version needs them, so nothing was sent: %1",
                    "サーバーの表がこの版の必要とする形と違うため、何も送っていません: %1");
        break;
    case SyncOutcome::NotAVehicle:
        lead = Pick(j, "this login may not send records: %1", "このログインでは記録を送れません: %1");
        break;
    case SyncOutcome::LedgerFailed:
        lead = Pick(j, "the ledger could not be read or marked: %1", "台帳を読めないか、送信済みにできません: %1");
        break;
    case SyncOutcome::Stopped:
        lead = Pick(j, "the sync was stopped; the next one sends the rest", "同期を中断しました。残りは次の同期で送ります");
        break;
    }
    if (lead != nullptr) lines.push_back(Fill(lead, {report.detail}));
    if (report.unmarked > 0) {
        lines.push_back(Fill(Pick(j, "%1 records the server holds are not marked sent here; the next sync finds them there",
                                  "サーバーが受け取った %1 件を送信済みにできませんでした。次の同期でサーバーにあるものとして扱います"),
                             {std::to_string(report.unmarked)}));
    }
    return lines;
}

std::string FleetAdminText(const FleetAdminReport& report, bool j) {
    switch (report.outcome) {
    case FleetAdminOutcome::Done:
        return Fill(Pick(j, "done: %1", "完了しました: %1"), {report.server});
    case FleetAdminOutcome::AlreadyThere:
        return Fill(Pick(j, "the fleet's tables are there already, as this version makes them: %1",
                         "この版の形のフリート用の表はすでにあります: %1"),
                    {report.server});
    case FleetAdminOutcome::RightsUpdated:
        return Fill(Pick(j, "the fleet's tables were there; their rights are now this version's: %1 (before: %2)",
                         "フリート用の表はありました。権限をこの版のものにしました: %1 (前は: %2)"),
                    {report.server, report.detail});
    case FleetAdminOutcome::SettingRefused:
        return Fill(Pick(j, "the server's setting cannot be used: %1", "サーバーの設定を使えません: %1"), {report.detail});
    case FleetAdminOutcome::ServerFailed:
        return Fill(Pick(j, "the server cannot be reached or refused: %1", "サーバーにつながらないか、拒否されました: %1"),
                    {report.detail});
    case FleetAdminOutcome::Refused:
    case FleetAdminOutcome::BadName:
        break;
    }
    return Fill(Pick(j, "refused: %1", "できません: %1"), {report.detail});
}
