// Starts the real tamrik_pos from a folder laid out as it ships (<dir>/tamrik_pos, <dir>/data/app.so)
// with a stand-in app library, on the offscreen platform, and checks what the app and the user see.
#include "engine/plugin_names.h"
#include "runner/common/second_start.h"
#include "runner/entry_arguments.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// What a run left behind: how it ended, the JSON events from its standard output and the raw text
// of its standard error. The exit code starts at -1, which no test expects.
struct Outcome {
    int exitCode = -1;
    bool crashed = false;
    QList<QJsonObject> events;
    QString stderrText;

    // Returns the first event of that name, or an empty object if there was none. Values read from
    // an empty object are empty, 0 or false, so a test that relies on an event should check that
    // it came.
    QJsonObject event(const QString &name) const
    {
        for (const QJsonObject &e : events)
            if (e.value(QStringLiteral("event")).toString() == name)
                return e;
        return {};
    }
};

// Gives each test its own copy of the program in a fresh temporary folder. The app library is not
// installed by SetUp, so that a test can also start the program without it.
class RunnerTest : public ::testing::Test
{
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so no test runs against a
    // half-built folder.
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        // Copied, not linked: the runner finds data/ beside its own resolved path.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAMRIK_RUNNER_PROGRAM), program()));
        ASSERT_TRUE(QDir(_dir.path()).mkpath(QStringLiteral("data")));
        // Starts out empty, so a file found here later comes from the test's own run.
        ASSERT_TRUE(QDir(_dir.path()).mkpath(QStringLiteral("spool")));
    }

    QString program() const { return _dir.filePath(QStringLiteral("tamrik_pos")); }
    QString spoolDir() const { return _dir.filePath(QStringLiteral("spool")); }
    // QFile::copy does not overwrite, so a second call in the same test would fail. Tests on
    // SecondStartTest must not call it, since that SetUp already does.
    void installApp() const
    {
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TAMRIK_RUNNER_FIXTURE_APP), _dir.filePath(QStringLiteral("data/app.so"))));
    }

    // Takes the surrounding environment and replaces three values. The data folder inside the
    // temporary folder keeps the store and the lock apart from those of other tests and of a
    // program in use on the machine.
    QProcessEnvironment environment(const QString &platform = QStringLiteral("offscreen")) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("TAMRIK_RAW_SPOOL_DIR"), spoolDir());
        env.insert(QStringLiteral("XDG_DATA_HOME"), _dir.filePath(QStringLiteral("xdg")));
        return env;
    }
    // The runner's app-data folder, where the store and the single-program lock live.
    QString appData() const { return _dir.filePath(QStringLiteral("xdg/com.tamrik/Tamrik POS")); }

    // Runs the program to its end and returns what it left. Meant for runs that close by
    // themselves; a program that stays has to be driven through SecondStartTest.
    Outcome run(const QStringList &arguments, const QString &platform = QStringLiteral("offscreen")) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(platform));
        // A start that fails is not checked here: the wait below then returns false and reports
        // it.
        process.start(program(), arguments);
        // Generous for a sanitizer build on a busy machine; the program ends by itself long before.
        if (!process.waitForFinished(120000)) {
            // The second wait lets the killed process really end, so its last output can be read
            // and no running process is left when the object is destroyed. The failure is not
            // fatal, so the caller still gets an outcome.
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "tamrik_pos did not end";
        }
        return outcomeOf(process);
    }

    // Reading empties both channels, so this is called once, after the process has ended. Output a
    // test has already read is missing from the result.
    static Outcome outcomeOf(QProcess &process)
    {
        Outcome result;
        // After a crash the exit code has no meaning, which is why crashed is kept beside it.
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.stderrText = QString::fromLocal8Bit(process.readAllStandardError());
        // A line that is not a JSON object is passed over, such as the empty piece after the last
        // line break or plain text among the events.
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject())
                result.events.append(doc.object());
        }
        return result;
    }

    // Removes the folder when destroyed. A derived fixture's processes are destroyed before this
    // base member, so they do not outlive their files.
    QTemporaryDir _dir;
};

// The shutdown's lines of a run, without their times ("app view: ended in 3 ms" becomes "app view: ended").
QStringList shutdownLines(const QString &stderrText)
{
    QStringList lines;
    const QString prefix = QStringLiteral("[shutdown] ");
    for (QString line : stderrText.split(QLatin1Char('\n'))) {
        // Other output on standard error, such as messages from Qt, is left out, so it cannot
        // disturb the comparison of steps.
        if (!line.startsWith(prefix))
            continue;
        line.remove(0, prefix.size());
        // The prefix is already gone, so the exit's last line "ended in 5 ms" becomes just
        // "ended". A line with " in " that does not end in a time stays whole.
        if (const qsizetype in = line.lastIndexOf(QLatin1String(" in "));
            in >= 0 && line.endsWith(QLatin1String(" ms")))
            line.truncate(in);
        lines.append(line);
    }
    return lines;
}

TEST_F(RunnerTest, StartsTheAppInItsWindowAndEndsWhenTheWindowCloses)
{
    installApp();
    // "-platform" is the runner's own Qt option, yet the app still receives every argument, in order.
    const Outcome r = run({QStringLiteral("first"), QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QString::fromUtf8("عربي"), QString()});
    ASSERT_FALSE(r.crashed) << r.stderrText.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.stderrText.toStdString();

    const QJsonObject start = r.event(QStringLiteral("start"));
    // The empty last argument must arrive too: dropping it would change the number of arguments
    // the app sees.
    EXPECT_EQ(start.value(QStringLiteral("arguments")).toArray().toVariantList(),
              (QVariantList{"first", "-platform", "offscreen", QString::fromUtf8("عربي"), QString()}));
    EXPECT_EQ(start.value(QStringLiteral("plugins")).toArray().toVariantList(),
              QVariant(PluginNames::registrationOrder()).toList());
    EXPECT_TRUE(start.value(QStringLiteral("kinds")).toObject().value(QStringLiteral("displays")).toBool());

    const QJsonObject window = r.event(QStringLiteral("window"));
    // Without this check a missing event would show up below as a row of zero sizes and positions,
    // hiding the real cause.
    ASSERT_FALSE(window.isEmpty()) << r.stderrText.toStdString();
    EXPECT_EQ(window.value(QStringLiteral("title")).toString(), QStringLiteral("Tamrik POS"));
    EXPECT_EQ(window.value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_EQ(window.value(QStringLiteral("height")).toInt(), 720);
    EXPECT_EQ(window.value(QStringLiteral("x")).toInt(), 10);
    EXPECT_EQ(window.value(QStringLiteral("y")).toInt(), 10);
    EXPECT_TRUE(window.value(QStringLiteral("rootIsCentral")).toBool());
    EXPECT_TRUE(r.event(QStringLiteral("error")).isEmpty()) << r.stderrText.toStdString();

    // Where the exit stood at each moment: the secondary window the app opened goes with the plugins.
    QStringList expected{QStringLiteral("the close reached the window"),
                         QStringLiteral("message loop: begins"),
                         QStringLiteral("message loop: ended"),
                         QStringLiteral("app view: begins"),
                         QStringLiteral("app view: ended"),
                         QStringLiteral("main engine: begins"),
                         QStringLiteral("main engine: ended"),
                         QStringLiteral("plugins: begins"),
                         QStringLiteral("customer display (plugin secondary_windows): begins"),
                         QStringLiteral("customer display (plugin secondary_windows): ended"),
                         QStringLiteral("connectivity thread: begins"),
                         QStringLiteral("connectivity thread: ended")};
    // The remaining plugins end in registration order, after the display and the connectivity
    // thread. The windows plugin is left out because its end is already in the list, as the
    // customer display.
    for (const QString &name : PluginNames::registrationOrder())
        if (name != PluginNames::windows)
            expected << QStringLiteral("plugin %1: begins").arg(name) << QStringLiteral("plugin %1: ended").arg(name);
    expected << QStringLiteral("plugins: ended") << QStringLiteral("ended");
    // The lists are compared whole, so an extra line, a step that did not end or two steps swapped
    // fails as well.
    EXPECT_EQ(shutdownLines(r.stderrText), expected) << r.stderrText.toStdString();
}

// Bytes that are not UTF-8 cannot pass through QProcess, so the decoding is checked on its own.
TEST(EntryArgumentsTest, KeepsEveryPositionAndBlanksInvalidUtf8)
{
    // The first entry is the program name and is skipped. In "\xc3\x28" the first byte asks for a
    // continuation byte and 0x28 is none, so that argument becomes empty but keeps its place: the
    // four arguments give four entries.
    const char *argv[] = {"tamrik_pos", "a", "\xc3\x28", "", "\xd8\xb9"};
    EXPECT_EQ(entryArgumentsFrom(5, argv), (QStringList{"a", "", "", QString::fromUtf8("ع")}));
    EXPECT_TRUE(entryArgumentsFrom(1, argv).isEmpty());
}

TEST_F(RunnerTest, RawPrintingChannelAnswersEveryCallAndSpoolsTheBytesWhole)
{
    installApp();
    const Outcome r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    // The app makes the calls itself and reports their answers in one event, keyed by the kind of
    // call.
    const QJsonObject answers = r.event(QStringLiteral("printRaw")).value(QStringLiteral("answers")).toObject();
    const std::pair<const char *, QString> expected[] = {
        {"otherMethod", QStringLiteral("not_implemented")},
        {"nullArgs", QStringLiteral("bad_args: expected a map")},
        {"listArgs", QStringLiteral("bad_args: expected a map")},
        {"noBytes", QStringLiteral("no_data: no bytes to print")},
        {"intList", QStringLiteral("no_data: no bytes to print")},
        {"emptyBytes", QStringLiteral("no_data: no bytes to print")},
    };
    // The start of an answer is compared, so a longer message passes too. A call that was not
    // answered reads as an empty string and fails.
    for (const auto &[name, answer] : expected)
        EXPECT_TRUE(answers.value(QLatin1String(name)).toString().startsWith(answer))
            << name << ": " << answers.value(QLatin1String(name)).toString().toStdString();
    // Compared as a JSON value, so the text "true" would not pass for the boolean.
    EXPECT_EQ(answers.value(QStringLiteral("job")), QJsonValue(true));

    const QStringList jobs = QDir(spoolDir()).entryList(QDir::Files);
    // One file for the one valid job: the refused calls must not leave anything in the folder.
    ASSERT_EQ(jobs.size(), 1);
    QFile job(QDir(spoolDir()).filePath(jobs.first()));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    // The length 11 is explicit because of the zero byte near the end: 2 bytes, the 7 of "receipt"
    // and 2 more.
    EXPECT_EQ(job.readAll(), QByteArray("\x1b@receipt\x00\xff", 11));
}

TEST_F(RunnerTest, SecondaryWindowRunsTheSameAppWithItsOwnEngine)
{
    installApp();
    const Outcome r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    const QJsonObject secondary = r.event(QStringLiteral("secondaryStart"));
    // The secondary start gets its window number as text and its data as one JSON string, after a
    // word that tells it apart from a main start.
    EXPECT_EQ(secondary.value(QStringLiteral("arguments")).toArray().toVariantList(),
              (QVariantList{"multi_window", "1", "{\"seed\":\"first\"}"}));
    // The secondary engine has the windows plugin alone, unlike the main one, which registers the
    // full list.
    EXPECT_EQ(secondary.value(QStringLiteral("plugins")).toArray().toVariantList(), QVariantList{PluginNames::windows});
    EXPECT_EQ(r.event(QStringLiteral("windows")).value(QStringLiteral("ids")).toArray().toVariantList(),
              QVariantList{qint64(1)});
    const QJsonObject call = r.event(QStringLiteral("secondaryCall"));
    EXPECT_EQ(call.value(QStringLiteral("method")).toString(), QStringLiteral("update"));
    EXPECT_EQ(call.value(QStringLiteral("argument")).toString(), QStringLiteral("snapshot-2"));
}

TEST_F(RunnerTest, ListsEveryDisplay)
{
    installApp();
    // The offscreen platform reads its screens from this file, so the test needs no real monitors
    // and does not depend on the machine's own.
    QFile config(_dir.filePath(QStringLiteral("screens.json")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [
        {"name": "Cashier", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Customer", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    // Closing writes out what is still buffered; the program started next could otherwise read an
    // incomplete file.
    config.close();
    const Outcome r = run({}, QStringLiteral("offscreen:configfile=") + config.fileName());
    ASSERT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    const QJsonArray displays = r.event(QStringLiteral("displays")).value(QStringLiteral("displays")).toArray();
    // Must stop the test on a wrong count, because the entries are indexed next.
    ASSERT_EQ(displays.size(), 2) << r.stderrText.toStdString();
    const QJsonObject first = displays[0].toObject();
    const QJsonObject second = displays[1].toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), QStringLiteral("Cashier"));
    EXPECT_TRUE(first.value(QStringLiteral("primary")).toBool());
    EXPECT_EQ(second.value(QStringLiteral("id")).toString(), QStringLiteral("Customer"));
    EXPECT_FALSE(second.value(QStringLiteral("primary")).toBool());
    EXPECT_EQ(second.value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_EQ(second.value(QStringLiteral("height")).toInt(), 1024);
    // The second screen begins where the first one's 1920 pixels end, so a position of 0 would
    // mean that screen offsets were lost.
    EXPECT_EQ(second.value(QStringLiteral("x")).toInt(), 1920);
    EXPECT_EQ(second.value(QStringLiteral("scale")).toDouble(), 1.0);
}

TEST_F(RunnerTest, EndsWithCodeOneWhenTheAppCannotStart)
{
    struct Case {
        const char *name;
        bool install;
        QStringList arguments;
        QString message;
    };
    // The order matters: both cases share one folder, and a library once installed stays, so the
    // case without it must come first.
    const Case cases[] = {
        {"no data/app.so",
         false,
         {},
         QStringLiteral("Tamrik POS: the application library %1 does not exist")
             .arg(_dir.filePath(QStringLiteral("data/app.so")))},
        {"the entry refuses",
         true,
         {QStringLiteral("refuse")},
         QStringLiteral("Tamrik POS: the application did not start (code 3)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.install)
            installApp();
        const Outcome r = run(c.arguments);
        EXPECT_FALSE(r.crashed);
        // The exit code is 1 in both cases. The entry's own code 3 appears in the message and is
        // not passed on.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.stderrText.contains(c.message)) << r.stderrText.toStdString();
        // A start that failed must not have got as far as a window.
        EXPECT_TRUE(r.event(QStringLiteral("window")).isEmpty());
    }
}

// A program that runs until the test kills it, as a till does until the shop closes it.
class SecondStartTest : public RunnerTest
{
protected:
    // The base SetUp has to run first, since it creates the data folder the library is copied
    // into.
    void SetUp() override
    {
        RunnerTest::SetUp();
        installApp();
    }
    // Runs after a failed assertion as well, so a staying program does not outlive its test.
    // Killing a process that has already ended or was not started does nothing.
    void TearDown() override
    {
        for (QProcess *p : {&_first, &_later}) {
            p->kill();
            p->waitForFinished();
        }
    }

    // Starts a program that stays, and returns once its app has started (and so holds the lock).
    void startStaying(QProcess &process)
    {
        process.setProcessEnvironment(environment());
        process.start(program(), {QStringLiteral("stay")});
        QByteArray out;
        // Output can arrive in pieces that split the event, so the collected text is searched and
        // not the latest piece. The wait returns false on a timeout or when the program ends,
        // which leaves the loop and fails the check below. The output read here is gone from the
        // process afterwards.
        while (!out.contains("\"event\":\"start\"") && process.waitForReadyRead(60000))
            out += process.readAllStandardOutput();
        ASSERT_TRUE(out.contains("\"event\":\"start\"")) << process.readAllStandardError().toStdString();
    }
    // Puts a file the staying app waits for beside it: "go", "close" or "release".
    void tell(const QString &name) const
    {
        // The file's existence is the signal; opening it for writing creates it empty. The folder
        // must already exist, so a program has to have started before this is called.
        QFile file(QDir(appData()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void letItShow() const { tell(QStringLiteral("go")); }
    // Every file below the app-data folder with its time and bytes, but the test's own "go".
    QMap<QString, QPair<QDateTime, QByteArray>> files() const
    {
        // Sorted by path, so two snapshots compare equal whatever order the folder was walked in.
        // The time is kept beside the bytes to catch a file rewritten with the same content. "go"
        // is left out because secondStart creates it between its two snapshots.
        QMap<QString, QPair<QDateTime, QByteArray>> all;
        for (QDirIterator it(appData(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (it.fileName() == QLatin1String("go"))
                continue;
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            all.insert(it.filePath(), {it.fileInfo().lastModified(), file.readAll()});
        }
        return all;
    }
    // Needs a first program already running. It starts another one with the same arguments, waits
    // for its end and compares the app-data folder before and after.
    Outcome secondStart()
    {
        const auto before = files();
        _later.setProcessEnvironment(environment());
        // With "stay" the app would keep running if it were started by mistake, and the wait below
        // would report that.
        _later.start(program(), {QStringLiteral("stay")});
        EXPECT_TRUE(_later.waitForStarted());
        letItShow(); // the first may show its window only now: the second waits for it
        // On a timeout the outcome is taken from a program still running; the failure is already
        // recorded, and TearDown kills it.
        if (!_later.waitForFinished(60000))
            ADD_FAILURE() << "the second start did not end";
        const Outcome r = outcomeOf(_later);
        EXPECT_EQ(files(), before) << "the second start changed a file";
        return r;
    }
    // Counts the lines of the file, one for each start of the app; a file that does not exist yet
    // counts as 0. A start that ends before the app runs adds nothing.
    int startsNoted() const
    {
        QFile starts(QDir(appData()).filePath(QStringLiteral("starts.txt")));
        return starts.open(QIODevice::ReadOnly) ? int(starts.readAll().count('\n')) : 0;
    }

    QProcess _first;
    QProcess _later;
};

TEST_F(SecondStartTest, ASecondStartBringsTheFirstToTheFrontAndEndsWithoutTouchingTheStore)
{
    startStaying(_first);
    const Outcome second = secondStart();
    EXPECT_FALSE(second.crashed);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.events.isEmpty()) << "the second start ran the app";
    EXPECT_TRUE(
        second.stderrText.contains("[runner] Tamrik POS is already running: its window was brought to the front\n"))
        << second.stderrText.toStdString();
    // The message above must be the runner's one line, so a start that first reported something
    // else fails.
    EXPECT_EQ(second.stderrText.count(QStringLiteral("[runner]")), 1) << second.stderrText.toStdString();
    EXPECT_EQ(startsNoted(), 1);
    // Handing over to the first program must not end it.
    EXPECT_EQ(_first.state(), QProcess::Running);
}

// Bounded: text that never comes fails the test instead of holding it.
bool waitForStderr(QProcess &process, const QString &text, QString &seen)
{
    // At most 600 turns of up to 100 ms, so about a minute of silence. The text is added to seen,
    // so a line split between two reads is still found and the caller can print what did arrive.
    for (int i = 0; i < 600 && !seen.contains(text); ++i) {
        process.waitForReadyRead(100);
        seen += QString::fromLocal8Bit(process.readAllStandardError());
    }
    return seen.contains(text);
}

// A start made while the first till is ending, its window gone, waits for that end instead of being
// refused, and then runs the app.
TEST_F(SecondStartTest, AStartWhileTheFirstIsEndingWaitsForItsEndAndRuns)
{
    startStaying(_first);
    letItShow();
    tell(QStringLiteral("close"));
    QString firstSaid;
    // Waiting for this step makes the moment definite: the window has closed, but the program has
    // not ended and still holds its lock. Starting the later program earlier could meet a first
    // program that still has a window to bring forward.
    ASSERT_TRUE(waitForStderr(_first, QStringLiteral("[shutdown] app view: begins"), firstSaid))
        << firstSaid.toStdString();

    _later.setProcessEnvironment(environment());
    _later.start(program(), {QStringLiteral("stay")});
    ASSERT_TRUE(_later.waitForStarted());
    // The wait is expected to time out. Half a second without an end, together with the unchanged
    // count below, shows the later program waiting: neither refused nor running the app.
    EXPECT_FALSE(_later.waitForFinished(500)) << "the later start ended while the first was ending";
    EXPECT_EQ(startsNoted(), 1) << "the later start ran beside the first";
    // Lets the first program finish its exit, which is what the later one is waiting for.
    tell(QStringLiteral("release"));
    ASSERT_TRUE(_first.waitForFinished(30000));
    EXPECT_EQ(_first.exitCode(), 0);
    QString laterSaid;
    // The expected line comes from the runner's own turnLine, so a change of wording there does
    // not break the test.
    EXPECT_TRUE(waitForStderr(_later, QString::fromStdString(turnLine(StartTurn::EarlierEnded)), laterSaid))
        << laterSaid.toStdString();
    // The app starts some time after that line and notes it in a file, so the count is polled. The
    // wait for output serves as a pause of up to 100 ms, for at most 600 turns.
    for (int i = 0; i < 600 && startsNoted() < 2; ++i)
        _later.waitForReadyRead(100);
    EXPECT_EQ(startsNoted(), 2) << "the later start did not run the app";
}

TEST_F(SecondStartTest, TheLockOfAKilledProgramIsTakenOver)
{
    startStaying(_first);
    // A killed program runs no exit code of its own, so it cannot give the lock back itself.
    _first.kill();
    // The process object is started again below, which requires the killed program to have ended
    // first.
    ASSERT_TRUE(_first.waitForFinished());

    startStaying(_first); // runs the app: the lock ended with the killed program
    // The file outlives the killed program, so both starts are counted.
    EXPECT_EQ(startsNoted(), 2);
    // Without this start the test would also pass if the lock were simply ignored after the kill.
    const Outcome later = secondStart(); // and this start holds the lock now
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_TRUE(later.events.isEmpty()) << "a start beside the new holder ran the app";
    EXPECT_EQ(startsNoted(), 2);
}

} // namespace
} // namespace tamrik
