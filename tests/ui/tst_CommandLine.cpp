// The program as a script or a desktop starts it: the built binary as a child process, with its
// own settings, temporary and runtime folders, on the offscreen platform where a display is
// needed. Each start either answers and ends (--help, --version, no display, a wrong option)
// or runs: then what its preview file holds shows what it opened, it is ended by a signal, and
// its temporary folder must be empty afterwards.
#include <fcntl.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/UiTest.h"

using qm::test::ReadBytes;
using qm::test::WriteBytes;

namespace {

const QString kFixtures = QStringLiteral(QM_FIXTURES "/ui");
const std::string kMaths = ReadBytes(kFixtures + QStringLiteral("/Maths.bas"));
const std::string kMathsPage = ReadBytes(kFixtures + QStringLiteral("/Maths.bas.htm"));
const char* const kRememberedIni = "[frmQuillmark]\nFileName=/remembered/at/the/last/close.bas\n";

// The calls an event loop waits in; some machines know only ppoll.
bool IsPoll(long call) {
#ifdef SYS_poll
    if (call == SYS_poll) {
        return true;
    }
#endif
    return call == SYS_ppoll;
}

// Where the program may find a window system.
enum class WindowSystem { Offscreen, None, Unreachable };

// What XDG_RUNTIME_DIR names: the user's own private folder; nothing (su, sudo); the folder of
// another user (su without -l keeps the first user's); a folder that does not exist and cannot
// be made.
enum class Runtime { Own, Unset, AnotherUsers, Missing };

// One start of the program, in a folder of its own: src/ (its current folder, with a small
// project), config/, tmp/ and runtime/.
class ProgramRun {
  public:
    ProgramRun(const QStringList& args, WindowSystem display, Runtime runtime = Runtime::Own)
        : ProgramRun(Utf8(args), display, runtime) {}
    // The arguments as bytes, as a shell passes a name that is not valid UTF-8. Without
    // `runtime`, XDG_RUNTIME_DIR names the folder runtime/, or what Runtime says. The program
    // leads a process group of its own, as a job of a shell does.
    ProgramRun(const std::vector<std::string>& args, WindowSystem display,
               Runtime runtime = Runtime::Own)
        : runtime_(runtime) {
        QDir root(dir_.path());
        for (const char* sub : {"src/sub", "config/Quillmark", "tmp", "runtime", "others"}) {
            root.mkpath(QString::fromLatin1(sub));
        }
        QFile::setPermissions(Path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(Path("others"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Another user's: as root, the folder is given to nobody; any other user has the root
        // folder, which is root's.
        if (::getuid() != 0 ||
            ::chown(Path("others").toLocal8Bit().constData(), 65534, 65534) != 0) {
            othersFolder_ = "/";
        } else {
            othersFolder_ = Path("others").toStdString();
        }
        WriteBytes(Path("src/Maths.bas"), kMaths);
        std::ofstream(Path("src").toStdString() + "/caf\xe9.bas", std::ios::binary) << kMaths;
        WriteBytes(Path("src/Form1.frm"), "VERSION 5.00\r\n");
        WriteBytes(Path("src/sub/Class1.cls"), "VERSION 1.0 CLASS\r\n");
        WriteBytes(Path("config/Quillmark/Quillmark.ini"), kRememberedIni);
        Spawn(args, display);
    }
    ~ProgramRun() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &wstatus_, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    QString Path(const char* name) const {
        return QDir(dir_.path()).filePath(QString::fromLatin1(name));
    }
    QString PreviewFile() const {
        return Path("tmp") + QStringLiteral("/Quillmark") + QString::number(pid_) +
               QStringLiteral(".htm");
    }
    std::string Out() const { return ReadBytes(Path("out.txt")); }
    std::string Err() const { return ReadBytes(Path("err.txt")); }
    QStringList TemporaryFolder() const {
        return QDir(Path("tmp")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }

    bool Running() {
        if (!ended_ && ::waitpid(pid_, &wstatus_, WNOHANG) == pid_) {
            ended_ = true;
        }
        return !ended_;
    }
    bool WaitForEnd(int ms) {
        return QTest::qWaitFor([this] { return !Running(); }, ms);
    }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // Whether the program's main thread sleeps in poll(), as its event loop does once every
    // event and timer that was due has been handled; false while it runs or waits for anything
    // else. The kernel tells a parent which call a child's thread is blocked in.
    bool WaitsForEvents() const {
        const std::string pid = std::to_string(pid_);
        std::ifstream state("/proc/" + pid + "/task/" + pid + "/syscall");
        long call = -1;
        return state >> call && IsPoll(call);  // else "running"
    }
    // To the program's whole process group, its browser engine's helpers included, as Ctrl+C
    // in a terminal sends it.
    void SignalGroup(int signal) const { ::kill(-pid_, signal); }
    // The exit status, or -1 when the process did not exit by itself.
    int Status() const { return WIFEXITED(wstatus_) ? WEXITSTATUS(wstatus_) : -1; }
    // The signal that ended the process, or 0.
    int EndedBy() const { return WIFSIGNALED(wstatus_) ? WTERMSIG(wstatus_) : 0; }
    bool DumpedCore() const { return WIFSIGNALED(wstatus_) && WCOREDUMP(wstatus_); }

  private:
    static std::vector<std::string> Utf8(const QStringList& args) {
        std::vector<std::string> bytes;
        for (const QString& a : args) {
            bytes.push_back(a.toStdString());
        }
        return bytes;
    }

    std::vector<std::string> Environment(WindowSystem display) const {
        std::map<std::string, std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const auto eq = entry.find('=');
            if (eq != std::string::npos) {
                env[entry.substr(0, eq)] = entry.substr(eq + 1);
            }
        }
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                 "QT_QPA_PLATFORM", "QT_LOGGING_RULES", "QT_MESSAGE_PATTERN"}) {
            env.erase(name);
        }
        env["XDG_CONFIG_HOME"] = Path("config").toStdString();
        env["TMPDIR"] = Path("tmp").toStdString();
        switch (runtime_) {
            case Runtime::Own:
                env["XDG_RUNTIME_DIR"] = Path("runtime").toStdString();
                break;
            case Runtime::Unset:
                env.erase("XDG_RUNTIME_DIR");
                break;
            case Runtime::AnotherUsers:
                env["XDG_RUNTIME_DIR"] = othersFolder_;
                break;
            case Runtime::Missing:
                env["XDG_RUNTIME_DIR"] = Path("src/Maths.bas").toStdString() + "/runtime";
                break;
        }
        if (display == WindowSystem::Offscreen) {
            env["QT_QPA_PLATFORM"] = "offscreen";
        } else if (display == WindowSystem::Unreachable) {
            env["DISPLAY"] = ":59999";
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : env) {
            entries.push_back(name + "=" + value);
        }
        return entries;
    }

    void Spawn(const std::vector<std::string>& args, WindowSystem display) {
        std::vector<std::string> argText = {QM_PROGRAM};
        argText.insert(argText.end(), args.begin(), args.end());
        std::vector<std::string> envText = Environment(display);
        std::vector<char*> argv;
        for (std::string& a : argText) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : envText) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const std::string cwd = Path("src").toStdString();
        const std::string out = Path("out.txt").toStdString();
        const std::string err = Path("err.txt").toStdString();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) {
                ::_exit(126);
            }
            ::setpgid(0, 0);
            ::dup2(in, STDIN_FILENO);
            ::dup2(o, STDOUT_FILENO);
            ::dup2(e, STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }

    QTemporaryDir dir_;
    Runtime runtime_ = Runtime::Own;
    std::string othersFolder_;
    pid_t pid_ = -1;
    int wstatus_ = 0;
    bool ended_ = false;
};

// Lines a start with nothing wrong must not print: the browser engine's set-up report and the
// failures of a GPU process that cannot start.
bool Noisy(const std::string& err) {
    static const QRegularExpression noise(QStringLiteral(
        "qt\\.webenginecontext|GL Type:|Init Parameters:|ERROR:.*(gpu|gl_|command_buffer)|"
        "XDG_RUNTIME_DIR|zygote"));
    return noise.match(QString::fromStdString(err)).hasMatch();
}

}  // namespace

class tst_CommandLine : public QObject {
    Q_OBJECT

  private slots:
    void startsThatAnswer_data();
    void startsThatAnswer();
    void startsThatRun_data();
    void startsThatRun();
    void aNameThatIsNotUtf8IsOpened();
    void endingBySignalLeavesNoPreviewFile_data();
    void endingBySignalLeavesNoPreviewFile();
};

Q_DECLARE_METATYPE(WindowSystem)
Q_DECLARE_METATYPE(Runtime)

void tst_CommandLine::startsThatAnswer_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<WindowSystem>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // a pattern the whole of stdout matches
    QTest::addColumn<QString>("err");  // a pattern the whole of stderr matches

    const QString version = QStringLiteral("Quillmark 2\\.0\\.5\n");
    const QString help = QStringLiteral(
        "Usage: \\S*Quillmark \\[options\\] \\[FILE\\.\\.\\.\\]\n(.*\n)*.*-h, --help.*\n"
        ".*-v, --version.*\n(.*\n)*\\s*FILE\\s.*\n");
    const QString nothing;
    const QString cli =
        QStringLiteral(". quillmark-cli makes the same pages without a display\\.\n");

    QTest::newRow("--version, without a display") << QStringList{QStringLiteral("--version")}
                                                  << WindowSystem::None << 0 << version << nothing;
    QTest::newRow("-v, with files")
        << QStringList{QStringLiteral("Maths.bas"), QStringLiteral("-v")} << WindowSystem::None << 0
        << version << nothing;
    QTest::newRow("--help, without a display")
        << QStringList{QStringLiteral("--help")} << WindowSystem::None << 0 << help << nothing;
    QTest::newRow("-h beside a wrong option")
        << QStringList{QStringLiteral("--bogus"), QStringLiteral("-h")} << WindowSystem::None << 0
        << help << nothing;
    QTest::newRow("no display: one line, status 1")
        << QStringList{QStringLiteral("Maths.bas")} << WindowSystem::None << 1 << nothing
        << QStringLiteral(
               "Quillmark: no window can open: there is no display \\(DISPLAY and "
               "WAYLAND_DISPLAY are empty\\)") +
               cli;
    QTest::newRow("a display that does not answer")
        << QStringList{} << WindowSystem::Unreachable << 1 << nothing
        << QStringLiteral("Quillmark: no window can open: .*:59999") + cli;
    QTest::newRow("a wrong option: status 2")
        << QStringList{QStringLiteral("--bogus"), QStringLiteral("Maths.bas")}
        << WindowSystem::Offscreen << 2 << nothing
        << QStringLiteral(
               "Quillmark: Unknown option 'bogus'\\.\nTry 'Quillmark --help' for more "
               "information\\.\n");
    QTest::newRow("a wrong option without a display: status 2")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                       QStringLiteral("--bogus")}
        << WindowSystem::None << 2 << nothing
        << QStringLiteral(
               "Quillmark: Unknown option 'bogus'\\.\nTry 'Quillmark --help' for more "
               "information\\.\n");
    QTest::newRow("Qt's own options without a display: status 1")
        << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                       QStringLiteral("-reverse"), QStringLiteral("-qwindowtitle=x"),
                       QStringLiteral("Maths.bas")}
        << WindowSystem::None << 1 << nothing
        << QStringLiteral(
               "Quillmark: no window can open: there is no display \\(DISPLAY and "
               "WAYLAND_DISPLAY are empty\\)") +
               cli;
}

void tst_CommandLine::startsThatAnswer() {
    QFETCH(QStringList, args);
    QFETCH(WindowSystem, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    ProgramRun run(args, display);
    QVERIFY2(run.WaitForEnd(60000), "the program did not end by itself");
    QVERIFY(!run.DumpedCore());
    QCOMPARE(run.Status(), status);
    const auto whole = [](const QString& pattern) {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
    };
    QVERIFY2(whole(out).match(QString::fromStdString(run.Out())).hasMatch(), run.Out().c_str());
    QVERIFY2(whole(err).match(QString::fromStdString(run.Err())).hasMatch(), run.Err().c_str());
    // Nothing was opened, so nothing is left.
    QCOMPARE(run.TemporaryFolder(), QStringList());
}

void tst_CommandLine::startsThatRun_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("parsed");  // the preview holds the page of Maths.bas; else empty

    QTest::newRow("no argument") << QStringList{} << false;
    QTest::newRow("one file") << QStringList{QStringLiteral("Maths.bas")} << true;
    QTest::newRow("a missing file") << QStringList{QStringLiteral("gone.bas")} << false;
    QTest::newRow("two files") << QStringList{QStringLiteral("Maths.bas"),
                                              QStringLiteral("Form1.frm")}
                               << false;
    QTest::newRow("a folder") << QStringList{QStringLiteral("sub")} << false;
    QTest::newRow("a file named like an option, after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("--version")} << false;
}

void tst_CommandLine::startsThatRun() {
    QFETCH(QStringList, args);
    QFETCH(bool, parsed);
    ProgramRun run(args, WindowSystem::Offscreen);
    const std::string expected = parsed ? kMathsPage : std::string();
    const QString preview = run.PreviewFile();
    QVERIFY2(QTest::qWaitFor([&] { return !run.Running() || QFile::exists(preview); }, 60000),
             "no preview file");
    QVERIFY2(run.Running(), run.Err().c_str());
    if (parsed) {
        QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(preview), expected, 60000);
    } else {
        // The files of the command line are opened by the event loop's first turn, once the
        // window stands: by the time the loop first waits for more, a wrong parse has written.
        QVERIFY2(QTest::qWaitFor([&] { return !run.Running() || run.WaitsForEvents(); }, 60000),
                 "the program's event loop never waited");
        QCOMPARE(ReadBytes(preview), expected);
    }
    QVERIFY(run.Running());

    run.Signal(SIGTERM);
    QVERIFY2(run.WaitForEnd(60000), "SIGTERM did not end the program");
    QCOMPARE(run.EndedBy(), SIGTERM);
    QCOMPARE(run.TemporaryFolder(), QStringList());
    QCOMPARE(run.Out(), std::string());
    QVERIFY2(!Noisy(run.Err()), run.Err().c_str());
    // A signal ends the program as Exit does: the remembered file name is not replaced.
    QCOMPARE(ReadBytes(run.Path("config/Quillmark/Quillmark.ini")), std::string(kRememberedIni));
}

// A Latin-1 name from an old share, typed or completed in a UTF-8 terminal: the program gets
// its bytes and opens that file, as a drop of it would.
void tst_CommandLine::aNameThatIsNotUtf8IsOpened() {
    ProgramRun run(std::vector<std::string>{"-style", "fusion", "caf\xe9.bas"},
                   WindowSystem::Offscreen);
    const QString preview = run.PreviewFile();
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return !run.Running() ||
                            ReadBytes(preview).find("<title>caf\xe9.bas</title>") !=
                                std::string::npos;
                 },
                 60000),
             run.Err().c_str());
    QVERIFY(run.Running());
    run.Signal(SIGTERM);
    QVERIFY(run.WaitForEnd(60000));
    QVERIFY2(!Noisy(run.Err()), run.Err().c_str());
    QVERIFY2(run.Err().find("does not exists") == std::string::npos, run.Err().c_str());
}

void tst_CommandLine::endingBySignalLeavesNoPreviewFile_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("early");  // as soon as the preview file exists, before the parse
    QTest::addColumn<bool>("group");  // to the whole process group
    QTest::addColumn<Runtime>("runtime");
    const Runtime own = Runtime::Own;
    QTest::newRow("SIGTERM (kill)") << int(SIGTERM) << false << false << own;
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT) << false << true << own;
    QTest::newRow("SIGHUP (the terminal closed)") << int(SIGHUP) << false << false << own;
    QTest::newRow("SIGTERM while the program starts") << int(SIGTERM) << true << false << own;
    QTest::newRow("SIGTERM to the process group") << int(SIGTERM) << false << true << own;
    QTest::newRow("without XDG_RUNTIME_DIR (su, sudo)")
        << int(SIGTERM) << false << true << Runtime::Unset;
    QTest::newRow("XDG_RUNTIME_DIR of another user (su)")
        << int(SIGTERM) << false << true << Runtime::AnotherUsers;
    QTest::newRow("XDG_RUNTIME_DIR that cannot be made")
        << int(SIGTERM) << false << true << Runtime::Missing;
}

void tst_CommandLine::endingBySignalLeavesNoPreviewFile() {
    QFETCH(int, signal);
    QFETCH(bool, early);
    QFETCH(bool, group);
    QFETCH(Runtime, runtime);
    ProgramRun run({QStringLiteral("Maths.bas")}, WindowSystem::Offscreen, runtime);
    const QString preview = run.PreviewFile();
    if (early) {
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(preview); }, 60000));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(preview), kMathsPage, 60000);
    }
    if (group) {
        run.SignalGroup(signal);
    } else {
        run.Signal(signal);
    }
    QVERIFY(run.WaitForEnd(60000));
    QCOMPARE(run.EndedBy(), signal);
    QVERIFY(!run.DumpedCore());
    // Nothing said on the way, not even by the browser engine about its helpers, nor by Qt
    // about the runtime folder.
    QVERIFY2(run.Err().empty() || !Noisy(run.Err()), run.Err().c_str());
    QVERIFY2(run.Err().find("QStandardPaths") == std::string::npos, run.Err().c_str());
    // Without a runtime folder of its own, the private folder that Qt wants is made where Qt
    // looks for it.
    const passwd* user = ::getpwuid(::getuid());
    QVERIFY(user != nullptr);
    const QStringList left =
        runtime == Runtime::Own
            ? QStringList()
            : QStringList{QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)};
    QCOMPARE(run.TemporaryFolder(), left);
}

QM_UI_TEST_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
