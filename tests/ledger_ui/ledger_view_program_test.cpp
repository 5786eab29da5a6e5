// tollvue-ledger run as its own process: summaries, exports, exit codes and
// help, on fixture ledgers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/codepage/cp932.h"
#include "tests/ledger_ui/fixture_ledger.h"
#include "tests/support/temp_dir.h"

namespace {

// What one run of the program left behind. exitCode keeps its -1 unless the process ended
// normally, so a crash, a failed start or a timeout cannot match any code the tests expect, which
// run from 0 to 5.
struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets its own temporary folder, holding a data tree for the program and a sample
// ledger. Ledger() points the program at that tree, so the tests share no files.
class LedgerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt keeps references to argc and argv for as long as the application object lives, so
        // they are static like the object itself. Later tests pass through here again and reuse
        // the one built by the first.
        static int argc = 1;
        static char name[] = "ledger_view_program_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        ASSERT_TRUE(dir.ok());
        root = QString::fromStdString(dir.path());
        // QFile::copy creates no folders, so the data folder has to exist before the copy below.
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/data/tollvue")));
        // The name database goes where Ledger() points XDG_DATA_HOME, in the tollvue folder
        // beneath it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv"),
                                root + QStringLiteral("/data/tollvue/etcdatabase.csv")));
        sample = root + QStringLiteral("/sample.sqlite3");
        // The totals expected below rest on this ledger: 12 records adding up to 12,100.
        ASSERT_TRUE(WriteFixtureLedger(sample, SampleCardRecords(TOLLVUE_SAMPLES_DIR "/card.txt")));
    }

    // Runs the program to its end and hands back its exit code and both output streams as text.
    // lang picks the language of the messages; the default yields the English wording that the
    // summary tests look for.
    Ran Ledger(const QStringList& arguments, const QString& lang = QStringLiteral("C.UTF-8")) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both XDG folders are moved into the temporary one, so the settings and data of whoever
        // runs the tests cannot change the results.
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("LANG"), lang);
        // LC_ALL and LC_MESSAGES take precedence over LANG. Left in place, a value set on the
        // machine would override the language the test asks for.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TOLLVUE_LEDGER), arguments);
        // With the write channel closed, a read from standard input meets the end of input at once
        // instead of waiting for the timeout.
        process.closeWriteChannel();
        Ran run;
        // If the program does not start or is still running after 60 seconds, the caller gets the
        // initial values: -1 and two empty texts.
        if (!process.waitForFinished(60000)) return run;
        // exitCode() means something only after a normal exit, so a crash is turned into -1.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Empty parts are skipped, so the newline that ends the output adds no extra entry and
    // constLast() is the last line with text in it.
    static QStringList Lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // Runs of spaces become one, so the tests do not depend on column widths: "2026-10     11
    // 10210" compares as "2026-10 11 10210".
    static QString Squeeze(const QString& line) { return line.simplified(); }

    test_support::TempDir dir;
    QString root;
    QString sample;
};

TEST_F(LedgerProgramTest, SummaryByMonthAndRoadWithATotalLine) {
    const Ran months = Ledger({QStringLiteral("summary"), QStringLiteral("--ledger"), sample});
    ASSERT_EQ(months.exitCode, 0) << months.err.toStdString();
    const QStringList lines = Lines(months.out);
    // The size is asserted before the fixed indexes below are used. The months add up to the total
    // line: 11 + 1 = 12 records and 10,210 + 1,890 = 12,100.
    ASSERT_EQ(lines.size(), 5) << months.out.toStdString();
    EXPECT_EQ(Squeeze(lines[1]), QStringLiteral("2026-10 11 10210"));
    EXPECT_EQ(Squeeze(lines[2]), QStringLiteral("2026-11 1 1890"));
    EXPECT_EQ(Squeeze(lines[4]), QStringLiteral("total 12 12100"));

    // One bound is a full day and the other a bare month. From 31 October on, a single October
    // record is left, and the November one joins it.
    const Ran november = Ledger({QStringLiteral("summary"), QStringLiteral("--from"), QStringLiteral("2026-10-31"),
                                 QStringLiteral("--to"), QStringLiteral("2026-11"), QStringLiteral("--ledger"), sample});
    ASSERT_EQ(november.exitCode, 0);
    EXPECT_EQ(Squeeze(Lines(november.out).constLast()), QStringLiteral("total 2 2650"));  // 760 + 1890

    const Ran roads = Ledger({QStringLiteral("summary"), QStringLiteral("--by"), QStringLiteral("road"),
                              QStringLiteral("--ledger"), sample},
                             QStringLiteral("ja_JP.UTF-8"));
    ASSERT_EQ(roads.exitCode, 0);
    // In these patterns " +" matches one or more padding spaces and is not a printed plus sign.
    EXPECT_TRUE(roads.out.contains(QRegularExpression(QStringLiteral("110 東浜自動車道 +5 +7540\n"))))
        << roads.out.toStdString();
    EXPECT_TRUE(roads.out.contains(QRegularExpression(QStringLiteral("170 NONE +1 +760\n"))));
    // The Japanese total line appears twice, and both must cover all 12 records, so losing a
    // record from either one fails the test.
    EXPECT_EQ(roads.out.count(QRegularExpression(QStringLiteral("合計 +12 +12100\n"))), 2);
}

TEST_F(LedgerProgramTest, ExitCodesForEachFailure) {
    const QString newer = root + QStringLiteral("/newer.sqlite3");
    ASSERT_TRUE(WriteFixtureLedger(newer, {}, 99));
    const QString out = root + QStringLiteral("/out.csv");
    const struct {
        QStringList arguments;
        int exitCode;
    } kCases[] = {
        {{QStringLiteral("summary"), QStringLiteral("--from"), QStringLiteral("2026-02-30")}, 2},
        {{QStringLiteral("summary"), QStringLiteral("--by"), QStringLiteral("week")}, 2},
        {{QStringLiteral("summary"), QStringLiteral("--nonsense")}, 2},
        {{QStringLiteral("summary"), QStringLiteral("extra")}, 2},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("tollvue"), QStringLiteral("--ledger"), sample}, 2},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("xls"), QStringLiteral("--ledger"), sample, out}, 2},
        {{QStringLiteral("summary"), QStringLiteral("--ledger"), root + QStringLiteral("/none.sqlite3")}, 3},
        {{QStringLiteral("summary"), QStringLiteral("--ledger"), newer}, 3},
        {{QStringLiteral("summary"), QStringLiteral("--ledger"), root}, 3},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("statement"), QStringLiteral("--ledger"), sample,
          root + QStringLiteral("/no/such/folder/out.csv")},
         5},
        {{QStringLiteral("summary"), QStringLiteral("--help")}, 0},
    };
    for (const auto& c : kCases) {
        const Ran run = Ledger(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(QLatin1Char(' ')).toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("tollvue-ledger: "))) << run.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(Ledger({QStringLiteral("summary"), QStringLiteral("--ledger"), newer}).err.contains(QStringLiteral("newer")));
}

// Each line that is no record is told with its number and why, in the
// user's language; the rest are kept, under the vehicle given.
TEST_F(LedgerProgramTest, ImportTellsEveryRejectedLineAndItsReason) {
    const struct {
        const char* line;
        const char* english;  // "" for a line that is kept
        const char* japanese;
    } kLines[] = {
        {"2026年10月14日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,1340", "", ""},
        {"2026年12月32日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,1340", "no such date", "日付がありえません"},
        {"2025年13月45日,25時61分98秒,東浜自動車道,110,港北料金所,211,,,,,1340", "no such date", "日付がありえません"},
        {"0000年00月00日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,1340", "no such date", "日付がありえません"},
        {"2064年01月01日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,1340", "no such date", "日付がありえません"},
        {"2027年02月29日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,1340", "no such date", "日付がありえません"},
        {"2028年02月29日,24時00分00秒,東浜自動車道,110,港北料金所,211,,,,,1340", "no such time", "時刻がありえません"},
        {"2028年02月29日,23時59分59秒,東浜自動車道,11A,港北料金所,211,,,,,1340", "three digits", "3 桁の数字"},
        {"2028年02月29日,23時59分59秒,東浜自動車道,110,港北料金所,211,,,,,65536", "the fee", "料金が"},
        {"2028年02月29日,23時59分59秒,東浜自動車道,110,港北料金所,211,,,,", "eleven fields", "11 個"},
        {"2028年02月29日,23時59分59秒,東浜自動車道,110,港北料金所,211,北嶺線,120,桜坂料金所,305,0", "", ""},
    };
    std::string list =
        "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
        "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金\r\n";
    for (const auto& l : kLines) list += std::string(l.line) + "\r\n";
    const QString file = root + QStringLiteral("/list.csv");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(cp932::FromUtf8Lossy(list)));
    }
    const QString ledger = root + QStringLiteral("/imported.sqlite3");
    for (const bool japanese : {false, true}) {
        const Ran run = Ledger({QStringLiteral("import"), QStringLiteral("--ledger"), ledger, QStringLiteral("--vehicle"),
                                QStringLiteral("品川 300 あ 12-34"), file},
                               japanese ? QStringLiteral("ja_JP.UTF-8") : QStringLiteral("C.UTF-8"));
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(japanese ? QStringLiteral("0 件追加, 2 件は登録済み, 9 行を拒否")
                                              : QStringLiteral("2 added, 0 already there, 9 rejected")))
            << run.out.toStdString();
        const QStringList told = Lines(run.err);
        int rejected = 0;
        for (std::size_t i = 0; i < std::size(kLines); ++i) {
            const QString number = japanese ? QStringLiteral(": %1 行目: ").arg(i + 2) : QStringLiteral(": line %1: ").arg(i + 2);
            const auto line = std::find_if(told.begin(), told.end(), [&](const QString& t) { return t.contains(number); });
            if (kLines[i].english[0] == '\0') {
                EXPECT_EQ(line, told.end()) << i;
                continue;
            }
            ++rejected;
            ASSERT_NE(line, told.end()) << i << run.err.toStdString();
            EXPECT_TRUE(line->contains(QString::fromUtf8(japanese ? kLines[i].japanese : kLines[i].english)))
                << line->toStdString();
        }
        EXPECT_EQ(told.size(), rejected);
    }
    const Ran summary = Ledger({QStringLiteral("summary"), QStringLiteral("--ledger"), ledger, QStringLiteral("--vehicle"),
                                QStringLiteral("品川 300 あ 12-34")});
    EXPECT_EQ(Squeeze(Lines(summary.out).constLast()), QStringLiteral("total 2 1340"));
}

TEST_F(LedgerProgramTest, HelpFollowsTheLocale) {
    const Ran japanese = Ledger({QStringLiteral("export"), QStringLiteral("--help")}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_EQ(japanese.exitCode, 0);
    EXPECT_TRUE(japanese.out.contains(QStringLiteral("終了コード"))) << japanese.out.toStdString();
    // The command itself stays untranslated within the Japanese text.
    EXPECT_TRUE(japanese.out.contains(QStringLiteral("tollvue-ledger export")));
    const Ran english = Ledger({QStringLiteral("export"), QStringLiteral("--help")}, QStringLiteral("en_GB.UTF-8"));
    EXPECT_TRUE(english.out.contains(QStringLiteral("Exit codes"))) << english.out.toStdString();
}

// Both statement layouts and the ledger CSV, read back by Python's csv
// module as the tools that import them would.
TEST_F(LedgerProgramTest, StatementAndLedgerCsvReadBackInPython) {
    const QString out = root + QStringLiteral("/meisai.csv");
    const QString old = root + QStringLiteral("/meisai13.csv");
    const QString full = root + QStringLiteral("/ledger.csv");
    ASSERT_EQ(Ledger({QStringLiteral("mark"), QStringLiteral("--ledger"), sample, QStringLiteral("--record"),
                      QStringLiteral("2026-10-14"), QStringLiteral("07:52:10"), QStringLiteral("--business"),
                      QStringLiteral("--purpose"), QStringLiteral("会議, 本社")})
                  .exitCode,
              0);
    for (const auto& [format, file] : {std::pair{QStringLiteral("statement"), out}, std::pair{QStringLiteral("statement13"), old},
                                       std::pair{QStringLiteral("ledger"), full}}) {
        const Ran run = Ledger({QStringLiteral("export"), QStringLiteral("--format"), format, QStringLiteral("--vehicle"),
                                QString(), QStringLiteral("--ledger"), sample, file});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, sys\n"
                                 "rows = list(csv.reader(open(sys.argv[1], encoding='cp932', newline='')))\n"
                                 "assert all(len(r) == 15 for r in rows), [len(r) for r in rows]\n"
                                 "assert ','.join(rows[0]) == '利用年月日（自）,時分（自）,利用年月日（至）,時分（至）,"
                                 "利用ＩＣ（自）,利用ＩＣ（至）,割引前料金,ＥＴＣ割引額,通行料金,還元額適用料金,後納料金,"
                                 "車種,車両番号,ＥＴＣカード番号,備考'\n"
                                 "assert all(r[10] == r[8] and r[9] == '0' for r in rows[1:])\n"
                                 "assert open(sys.argv[1], 'rb').read().count(b'\\r\\n') == len(rows)\n"
                                 "old = list(csv.reader(open(sys.argv[2], encoding='cp932', newline='')))\n"
                                 "assert all(len(r) == 13 for r in old) and [r[8] for r in old[1:]] == [r[8] for r in rows[1:]]\n"
                                 "full = list(csv.DictReader(open(sys.argv[3], encoding='utf-8-sig', newline='')))\n"
                                 "assert len(full) == 12 and full[0]['用途'] == '業務' and full[0]['目的'] == '会議, 本社', full[0]\n"
                                 "assert full[0]['読んだ日時'] == '2026-11-04T00:00:00Z' and len(full[0]['記録のバイト']) in (0, 54)\n"
                                 "print(len(rows) - 1, sum(int(r[8]) for r in rows[1:]), rows[5][4], rows[5][5], rows[1][0], rows[1][1])\n"),
                  out, old, full});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The fifth record is the barrier gate: its entry is its exit.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("12 12100 東浜本線料金所 東浜本線料金所 26/10/14 07:52"));
}

// The claim report: the claimant of tollvue.conf, the vehicle in full, a
// subtotal per month and per use, the total, and "n / N" on every page.
TEST_F(LedgerProgramTest, ClaimReportHasSubtotalsTheFullVehicleAndItsPages) {
    const QString vehicle = QStringLiteral("品川 300 あ 12-34 (営業所 2 号車、長い名前の車両)");
    std::vector<FixtureRecord> records;
    for (int i = 0; i < 95; ++i) {
        FixtureRecord r;
        r.date = QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate);
        r.time = QStringLiteral("08:00:00");
        r.entryRoute = QStringLiteral("110");
        r.entryGate = QStringLiteral("211");
        r.exitRoute = QStringLiteral("120");
        r.exitGate = QStringLiteral("301");
        r.fee = 1000 + i;
        r.vehicle = vehicle;
        records.push_back(r);
    }
    const QString ledger = root + QStringLiteral("/95.sqlite3");
    ASSERT_TRUE(WriteFixtureLedger(ledger, records));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/config/tollvue")));
    {
        QFile conf(root + QStringLiteral("/config/tollvue/tollvue.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[claim]\nname=山田 太郎\nsection=営業部 第二課\n");
    }
    ASSERT_EQ(Ledger({QStringLiteral("mark"), QStringLiteral("--ledger"), ledger, QStringLiteral("--from"),
                      QStringLiteral("2026-02"), QStringLiteral("--to"), QStringLiteral("2026-02"), QStringLiteral("--business"),
                      QStringLiteral("--purpose"), QStringLiteral("顧客訪問 (株式会社サンプル商事 本社、打ち合わせと納品の立ち会い)")})
                  .exitCode,
              0);
    const QString pdf = root + QStringLiteral("/claim.pdf");
    const Ran run = Ledger({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("pdf"),
                            QStringLiteral("--ledger"), ledger, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const auto pages = QRegularExpression(QStringLiteral("Pages: +(\\d+)\n")).match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(pages.hasMatch());
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("IPAGothic .* yes "))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("車両: ") + vehicle)) << words.toStdString();
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("申請者: 営業部 第二課\\s+山田 太郎"))));
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("作成日: \\d{4}年\\d{1,2}月\\d{1,2}日"))));
    // January: 31 × 1000 + (0 + … + 30); February: 28 × 1000 + (31 + … + 58).
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("2026-01 小計 +31 件 +31,465円")))) << words.toStdString();
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("2026-02 小計 +28 件 +29,246円"))));
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("業務 計 +28 件 +29,246円"))));
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("未指定 計 +67 件 +70,219円"))));
    // 95 × 1000 + (0 + … + 94) = 99,465
    EXPECT_TRUE(words.contains(QRegularExpression(QStringLiteral("合計 +95 件 +99,465円"))));
    EXPECT_TRUE(words.contains(QStringLiteral("東浜自動車道 港北料金所")));
    // The purpose is wrapped in its column, never cut.
    EXPECT_TRUE(words.contains(QStringLiteral("顧客訪問")) && words.contains(QStringLiteral("立ち会")));
    const int count = pages.captured(1).toInt();
    EXPECT_GE(count, 3);
    for (int page = 1; page <= count; ++page) {
        EXPECT_TRUE(words.contains(QStringLiteral("%1 / %2").arg(page).arg(count))) << page;
    }
}

// Exports follow the main window's Save: only a regular file (or a link
// to one) that could be written in place is replaced, keeping its mode;
// a FIFO, a device, a socket and a read-only file are refused with exit 5.
TEST_F(LedgerProgramTest, ExportsReplaceOnlyWhatSaveWould) {
    const QString fifo = root + QStringLiteral("/fifo.csv");
    const QString device = root + QStringLiteral("/device.csv");
    const QString toDevice = root + QStringLiteral("/full.csv");
    const QString readOnly = root + QStringLiteral("/readonly.csv");
    const QString socketPath = root + QStringLiteral("/socket.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), toDevice));
    {
        QFile file(readOnly);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("before\n");
    }
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), static_cast<std::size_t>(socketName.size()));
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device node of our own needs root; elsewhere the link to /dev/full stands for it.
    const bool withDevice = geteuid() == 0 && mknod(QFile::encodeName(device).constData(), S_IFCHR | 0644, makedev(1, 7)) == 0;

    QStringList refused = {fifo, toDevice, readOnly, socketPath};
    if (withDevice) refused << device;
    for (const QString& path : refused) {
        struct stat before {};
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &before), 0);
        for (const QString& format : {QStringLiteral("statement"), QStringLiteral("pdf")}) {
            const Ran run = Ledger({QStringLiteral("export"), QStringLiteral("--format"), format, QStringLiteral("--ledger"),
                                    sample, path},
                                   QStringLiteral("ja_JP.UTF-8"));
            EXPECT_EQ(run.exitCode, 5) << path.toStdString() << " " << format.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral("tollvue-ledger: "))) << run.err.toStdString();
        }
        struct stat after {};
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << path.toStdString();
        EXPECT_EQ(after.st_ino, before.st_ino) << path.toStdString();
    }
    EXPECT_EQ(ReadFileBytes(readOnly), "before\n");
    close(listening);
    // Nor is a new file made under /dev.
    const QString underDev = QStringLiteral("/dev/tollvue-export-%1.csv").arg(getpid());
    EXPECT_EQ(Ledger({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("statement"),
                      QStringLiteral("--ledger"), sample, underDev})
                  .exitCode,
              5);
    EXPECT_FALSE(QFileInfo::exists(underDev));

    // A regular file is replaced whole and keeps its mode.
    const QString kept = root + QStringLiteral("/kept.csv");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\n");
    }
    ASSERT_EQ(chmod(QFile::encodeName(kept).constData(), 0640), 0);
    ASSERT_EQ(Ledger({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("statement"),
                      QStringLiteral("--ledger"), sample, kept})
                  .exitCode,
              0);
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(kept).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    const std::string written = ReadFileBytes(kept);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 13);
}

// Marks and deletions from the command line, with summary's selection or
// one record, and the totals by use that follow.
TEST_F(LedgerProgramTest, MarksAndDeletesWhatIsSelected) {
    const auto run = [&](QStringList arguments) {
        arguments << QStringLiteral("--ledger") << sample;
        return Ledger(arguments);
    };
    const struct {
        QStringList arguments;
        const char* out;
    } kSteps[] = {
        {{QStringLiteral("mark"), QStringLiteral("--from"), QStringLiteral("2026-10"), QStringLiteral("--to"),
          QStringLiteral("2026-10"), QStringLiteral("--road"), QStringLiteral("110"), QStringLiteral("--business"),
          QStringLiteral("--purpose"), QStringLiteral("顧客訪問")},
         "4 record(s) changed"},
        // Again: nothing is different.
        {{QStringLiteral("mark"), QStringLiteral("--from"), QStringLiteral("2026-10"), QStringLiteral("--to"),
          QStringLiteral("2026-10"), QStringLiteral("--road"), QStringLiteral("110"), QStringLiteral("--business")},
         "0 record(s) changed"},
        {{QStringLiteral("mark"), QStringLiteral("--record"), QStringLiteral("2026-11-03 08:15:42"), QStringLiteral("--private"),
          QStringLiteral("--note"), QStringLiteral("帰省")},
         "1 record(s) changed"},
        {{QStringLiteral("mark"), QStringLiteral("--road"), QStringLiteral("南岬"), QStringLiteral("--hide")}, "2 record(s) changed"},
    };
    for (const auto& step : kSteps) {
        const Ran ran = run(step.arguments);
        EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        EXPECT_EQ(ran.out.trimmed(), QString::fromUtf8(step.out)) << step.arguments.join(QLatin1Char(' ')).toStdString();
    }
    const Ran uses = run({QStringLiteral("summary"), QStringLiteral("--by"), QStringLiteral("use")});
    ASSERT_EQ(uses.exitCode, 0);
    QStringList lines = Lines(uses.out);
    for (QString& line : lines) line = Squeeze(line);
    // 110 in October: 1,340 + 1,340 + 500 + 2,470; the 140 road's two trips hidden.
    EXPECT_EQ(lines.mid(1, 3), QStringList({QStringLiteral("business 4 5650"), QStringLiteral("private 1 1890"),
                                             QStringLiteral("none 5 2650")}))
        << uses.out.toStdString();
    EXPECT_EQ(lines.constLast(), QStringLiteral("total 10 10190"));
    EXPECT_EQ(Squeeze(Lines(run({QStringLiteral("summary"), QStringLiteral("--hidden")}).out).constLast()),
              QStringLiteral("total 12 12100"));
    EXPECT_EQ(Squeeze(Lines(run({QStringLiteral("summary"), QStringLiteral("--use"), QStringLiteral("business")}).out).constLast()),
              QStringLiteral("total 4 5650"));

    // No terminal: delete wants --yes; it reaches hidden records too.
    const Ran asked = run({QStringLiteral("delete"), QStringLiteral("--road"), QStringLiteral("140")});
    EXPECT_EQ(asked.exitCode, 2);
    EXPECT_TRUE(asked.err.contains(QStringLiteral("--yes")));
    const Ran all = run({QStringLiteral("delete"), QStringLiteral("--yes")});
    EXPECT_EQ(all.exitCode, 2) << "a delete selects its records";
    const Ran deleted = run({QStringLiteral("delete"), QStringLiteral("--road"), QStringLiteral("140"), QStringLiteral("--yes")});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    EXPECT_EQ(deleted.out.trimmed(), QStringLiteral("2 record(s) deleted"));
    EXPECT_EQ(Squeeze(Lines(run({QStringLiteral("summary"), QStringLiteral("--hidden")}).out).constLast()),
              QStringLiteral("total 10 10190"));
    const struct {
        QStringList arguments;
    } kWrong[] = {
        {{QStringLiteral("mark"), QStringLiteral("--business"), QStringLiteral("--private")}},
        {{QStringLiteral("mark"), QStringLiteral("--from"), QStringLiteral("2026-10")}},
        {{QStringLiteral("mark"), QStringLiteral("--record"), QStringLiteral("2026-10-32"), QStringLiteral("07:52:10"),
          QStringLiteral("--hide")}},
        {{QStringLiteral("mark"), QStringLiteral("--use"), QStringLiteral("work"), QStringLiteral("--hide")}},
    };
    for (const auto& wrong : kWrong) EXPECT_EQ(run(wrong.arguments).exitCode, 2) << wrong.arguments.join(' ').toStdString();
}

// A command that brings an older ledger up to date says so, with how many
// duplicates the old key had made; once is enough.
TEST_F(LedgerProgramTest, SaysWhenItBroughtAnOlderLedgerUpToDate) {
    const QString old = root + QStringLiteral("/old.sqlite3");
    QFile script(QStringLiteral(TOLLVUE_LEDGER_FIXTURES "/schema1_ledger.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(old).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, script.readAll().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const Ran first = Ledger({QStringLiteral("summary"), QStringLiteral("--ledger"), old}, QStringLiteral("ja_JP.UTF-8"));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QStringLiteral("古い形式の台帳を新しい形式にしました")));
    EXPECT_TRUE(first.err.contains(QStringLiteral("二重に記録されていた記録 3 件"))) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QStringLiteral("読めない記録 6 件")));
    EXPECT_EQ(Squeeze(Lines(first.out).constLast()).section(QLatin1Char(' '), 0, 1), QStringLiteral("合計 3"));
    const Ran again = Ledger({QStringLiteral("summary"), QStringLiteral("--ledger"), old}, QStringLiteral("ja_JP.UTF-8"));
    EXPECT_FALSE(again.err.contains(QStringLiteral("古い形式"))) << again.err.toStdString();
}

}  // namespace
