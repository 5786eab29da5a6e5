#include "ledger_ui/gate_naming.h"

#include <vector>

#include "ledger/ledger_record.h"
#include "platform/codepage/cp932.h"

namespace {

// The third and fourth fields as the loader reads them: decimal digits.
bool Numbers(const std::string& line, int& route, int& gate) {
    std::vector<std::string> fields(1);
    for (const char ch : line) {
        if (ch == ',') {
            fields.emplace_back();
        } else if (ch != '\r') {
            fields.back() += ch;
        }
    }
    if (fields.size() < 4) return false;
    const auto number = [](std::string text, int& out) {
        const auto first = text.find_first_not_of(" \t");
        const auto last = text.find_last_not_of(" \t");
        if (first == std::string::npos) return false;
        text = text.substr(first, last - first + 1);
        if (text.empty() || text.size() > 4) return false;
        out = 0;
        for (const char ch : text) {
            if (ch < '0' || ch > '9') return false;
            out = out * 10 + (ch - '0');
        }
        return true;
    };
    return number(fields[2], route) && number(fields[3], gate);
}

NamingFault Checked(const std::string& name, std::string& cp932Name) {
    if (name.empty()) return NamingFault::Empty;
    for (const char ch : name) {
        if (ch == ',') return NamingFault::Comma;
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return NamingFault::Control;
    }
    if (!cp932::FromUtf8(name, cp932Name)) return NamingFault::NotInCodePage;
    return NamingFault::None;
}

}  // namespace

NamingFault NamePlace(std::string& database, int routeNumber, int gateNumber, const std::string& route,
                      const std::string& gate) {
    std::string routeBytes;
    std::string gateBytes;
    if (const NamingFault fault = Checked(route, routeBytes); fault != NamingFault::None) return fault;
    if (const NamingFault fault = Checked(gate, gateBytes); fault != NamingFault::None) return fault;
    const std::string line = routeBytes + "," + gateBytes + "," + CodeText(routeNumber) + "," + CodeText(gateNumber);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < database.size()) {
        const std::size_t end = database.find('\n', start);
        lines.push_back(database.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    bool replaced = false;
    for (std::string& existing : lines) {
        int r = 0;
        int g = 0;
        if (Numbers(existing, r, g) && r == routeNumber && g == gateNumber) {
            existing = line;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        if (static_cast<int>(lines.size()) >= kDatabaseLines) return NamingFault::TooManyLines;
        lines.push_back(line);
    }
    std::string out;
    for (std::string& l : lines) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out += l + "\r\n";
    }
    database = std::move(out);
    return NamingFault::None;
}

NamingFault CheckName(const std::string& name) {
    std::string bytes;
    return Checked(name, bytes);
}

bool NameRoad(std::string& database, int roadNumber, const std::string& road, NamingFault& fault) {
    std::string roadBytes;
    fault = Checked(road, roadBytes);
    if (fault != NamingFault::None) return false;
    std::string out;
    int named = 0;
    std::size_t start = 0;
    while (start < database.size()) {
        const std::size_t end = database.find('\n', start);
        std::string line = database.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? database.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int r = 0;
        int g = 0;
        const auto comma = line.find(',');
        if (comma != std::string::npos && Numbers(line, r, g) && r == roadNumber) {
            line = roadBytes + line.substr(comma);
            ++named;
        }
        out += line + "\r\n";
    }
    if (named == 0) return false;
    database = std::move(out);
    return true;
}

const char* NamingFaultText(NamingFault fault) {
    switch (fault) {
    case NamingFault::None:
        return "";
    case NamingFault::Empty:
        return "路線名と料金所名の両方を入れてください。";
    case NamingFault::Comma:
        return "名前にコンマ (,) は使えません。データベースの区切りだからです。";
    case NamingFault::Control:
        return "名前に制御文字は使えません。";
    case NamingFault::NotInCodePage:
        return "名前に Shift-JIS (コードページ 932) にない文字があります。メイン ウィンドウが読めないため使えません。";
    case NamingFault::TooManyLines:
        return "データベースは 2000 行までです。これ以上の料金所は加えられません。";
    }
    return "";
}
