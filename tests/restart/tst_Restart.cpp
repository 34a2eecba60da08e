#include "charts/JNX/EJNXChartType.h"
#include "core/common/AppVersions.h"
#include "core/common/EnumPrinter.h"
#include "support/AppProcess.h"
#include "support/FakeDeviceModel.h"
#include "support/TempAppHome.h"
#include "support/FourViewArrangement.h"
#include "support/TestRegistry.h"
#include "ui/configurator/ChartArrangement.h"
#include "ui/configurator/ChartsRepo.h"
#include "ui_MainWindow.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <yaml-cpp/yaml.h>

#include <memory>
#include <string>
#include <vector>

// What the application keeps between runs, checked on the real executable:
// each run starts it on the same home folder, waits until it has restored
// its profile and selected its chart view, asks it to end (SIGTERM, which
// closes the main window as a user would) and looks at what it left behind.
class TestRestart : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempAppHome> _home;

    QString appDataPath() const { return _home->appDataPath(); }
    QString profilePath() const { return appDataPath() + "/profiles/DEFAULT/current.yaml"; }

    // One start of the application, ended once its window is set up; its
    // stderr to err when given.
    void run(int number, QByteArray* err = nullptr)
    {
        // The stored view is selected last, 500 ms after the restore.
        const TestSupport::TempAppHome::TRun start = _home->run({}, "MainWindow >> selected chart view: ");
        QVERIFY2(start.started, qPrintable(start.error));
        const QByteArray& errors = start.err;
        if (err)
            *err = errors;
        QVERIFY2(start.asked && start.ended, qPrintable(QStringLiteral("run %1 did not end when asked:\n%2")
                                                            .arg(number)
                                                            .arg(QString::fromUtf8(errors.right(4000)))));
        QCOMPARE(start.status, QProcess::NormalExit);
        QVERIFY2(start.exit_code == 0, errors.right(4000).constData());
        QVERIFY2(!errors.contains("CRITICAL"), errors.constData());

        // One log per run, each kept as the primary instance's, none critical.
        const QFileInfoList logs = QDir(appDataPath() + "/logs").entryInfoList(QDir::Files, QDir::Name);
        int primary_logs = 0;
        for (const QFileInfo& log : logs) {
            QVERIFY2(log.fileName().endsWith(".log") && !log.fileName().contains(".secondary-"),
                     qPrintable(log.fileName()));
            ++primary_logs;
            QFile file(log.absoluteFilePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY2(!content.contains("CRITICAL"), content.constData());
        }
        QCOMPARE(primary_logs, number);

        // Nothing was refused or set aside.
        QDirIterator files(appDataPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString name = QFileInfo(files.next()).fileName();
            QVERIFY2(!name.contains(".broken-") && !name.contains(".bak"), qPrintable(name));
        }
    }

    static YAML::Node load(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return YAML::Node();
        try {
            return YAML::Load(file.readAll().toStdString());
        } catch (const YAML::Exception& error) {
            qWarning("%s: %s", qPrintable(path), error.what());
        }
        return YAML::Node();
    }

    void verifyProfile(const char* language)
    {
        const YAML::Node profile = load(profilePath());
        QVERIFY2(profile.IsMap() && profile["General"].IsMap(), qPrintable(profilePath()));
        const YAML::Node general = profile["General"];
        QCOMPARE(QString::fromStdString(general["app_ver"].as<std::string>("")), QStringLiteral("2.11.10"));
        QCOMPARE(QString::fromStdString(general["app_module"].as<std::string>("")), QStringLiteral("DEFAULT"));
        QCOMPARE(QString::fromStdString(general["language_NOTE"].as<std::string>("")),
                 QStringLiteral("application currently supports following languages: ru, en"));
        QCOMPARE(QString::fromStdString(general["language"].as<std::string>("")), QString::fromLatin1(language));
    }

    void setLanguage(const char* language)
    {
        YAML::Node profile = load(profilePath());
        QVERIFY(profile.IsMap());
        profile["General"]["language"] = language;
        YAML::Emitter emitter;
        emitter << profile;
        QFile file(profilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(emitter.c_str(), static_cast<qint64>(emitter.size())), static_cast<qint64>(emitter.size()));
    }

    static YAML::Node windowMain(const YAML::Node& profile) { return profile["Window"]["Main"]; }

    // The normal geometry a saved window geometry holds (after the magic
    // number and the version: the frame rectangle, then this one).
    static QRect normalGeometry(const QString& hex)
    {
        QDataStream stream(QByteArray::fromHex(hex.toLatin1()));
        quint32 magic = 0;
        quint16 major = 0;
        quint16 minor = 0;
        QRect frame;
        QRect normal;
        stream >> magic >> major >> minor >> frame >> normal;
        return normal;
    }

    // The same geometry with its normal rectangle's top left at (x, y).
    static QString movedGeometry(const QString& hex, int x, int y)
    {
        QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        QDataStream in(bytes);
        quint32 magic = 0;
        quint16 major = 0;
        quint16 minor = 0;
        QRect frame;
        QRect normal;
        in >> magic >> major >> minor >> frame >> normal;
        const int dx = x - normal.x();
        const int dy = y - normal.y();
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << magic << major << minor << frame.translated(dx, dy) << normal.translated(dx, dy);
        return QString::fromLatin1(bytes.toHex());
    }

    void writeProfile(const YAML::Node& profile, const QString& path = QString())
    {
        YAML::Emitter emitter;
        emitter << profile;
        QFile file(path.isEmpty() ? profilePath() : path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(emitter.c_str(), static_cast<qint64>(emitter.size())), static_cast<qint64>(emitter.size()));
    }

    // The profile of a device class, named by the class's module.
    QString classProfilePath(ZData::EDeviceClasses device_class) const
    {
        return appDataPath() + "/profiles/" + ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(device_class)
               + "/current.yaml";
    }

    // The fake instrument of a family behind the HTTP bridge, in a process
    // of its own (a run blocks this one while it waits for the
    // application), on a free port it takes itself: one picked here could
    // be taken by another program before the fake listens. Its output goes
    // to a file, which it names the bridge's address in once it serves. The
    // address, or empty when it did not start.
    QString startFake(QProcess& fake, const QString& family, const QStringList& more_arguments = {}) const
    {
        const QString log = _home->filePath(QStringLiteral("fake.log"));
        fake.setProgram(QStringLiteral(TESSALY_FAKE_INSTRUMENT_PATH));
        fake.setArguments(QStringList{QStringLiteral("--family"), family, QStringLiteral("--http"), QStringLiteral("0")}
                          + more_arguments);
        fake.setProcessChannelMode(QProcess::MergedChannels);
        fake.setStandardOutputFile(log);
        fake.start();
        if (!fake.waitForStarted(30000))
            return QString();
        static const QRegularExpression served(QStringLiteral("http: (127\\.0\\.0\\.1:[0-9]+)"));
        QString address;
        const bool serving = QTest::qWaitFor(
            [&] {
                QFile file(log);
                if (file.open(QIODevice::ReadOnly))
                    address = served.match(QString::fromLatin1(file.readAll())).captured(1);
                return !address.isEmpty();
            },
            30000);
        return serving && fake.state() == QProcess::Running ? address : QString();
    }

    // A home for the driven application, and the family's fake serving the
    // bridge it connects to; the fake ends with the returned guard.
    using FakeGuard = std::unique_ptr<QProcess, void (*)(QProcess*)>;
    FakeGuard startDrivenHome(const QString& family, const QStringList& fake_arguments = {})
    {
        _home = std::make_unique<TestSupport::TempAppHome>(QStringLiteral(TESSALY_APP_DRIVER_PATH));
        FakeGuard fake(new QProcess, [](QProcess* process) {
            process->kill();
            process->waitForFinished(30000);
            delete process;
        });
        if (!_home->create())
            return fake;
        const QString bridge = startFake(*fake, family, fake_arguments);
        if (bridge.isEmpty())
            return fake;
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_BRIDGE"), bridge);
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_SWEEPS"), QStringLiteral("2"));
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_TIMEOUT_S"), QStringLiteral("240"));
        return fake;
    }
    bool isDriven(const FakeGuard& fake) const
    {
        return fake->state() == QProcess::Running && _home->environment().contains("TESSALY_DRIVER_BRIDGE");
    }

    // The first arrangement of the class that shows all four views.
    static int fourViewArrangement(ZData::EDeviceClasses device_class)
    {
        UI::UIConfig::ChartsRepo* charts = UI::UIConfig::ChartsRepo::instance();
        if (!charts->init())
            return -1;
        return TestSupport::fourViewArrangement(charts->arrangements(charts->arrangementSet(device_class)));
    }

    // The first arrangement of the class that shows the upper left view and
    // hides the lower left one.
    static int lowerLeftHidden(ZData::EDeviceClasses device_class)
    {
        UI::UIConfig::ChartsRepo* charts = UI::UIConfig::ChartsRepo::instance();
        if (!charts->init())
            return -1;
        const QVector<UI::UIConfig::ChartArrangement> arrangements
            = charts->arrangements(charts->arrangementSet(device_class));
        for (int i = 0; i < arrangements.size(); ++i) {
            if (arrangements.at(i).isShown(0) && !arrangements.at(i).isShown(2))
                return i;
        }
        return -1;
    }

    // A trace file in the home folder; its path.
    QString writeTrace(const QString& name, const QByteArray& content) const
    {
        const QString path = _home->filePath(name);
        QFile trace(path);
        if (!trace.open(QIODevice::WriteOnly) || trace.write(content) != content.size())
            return QString();
        return path;
    }

    // One start of the application that connects to the bridge through its
    // device connector, sweeps twice and closes its window by itself; what
    // it printed.
    QByteArray runConnected(int number)
    {
        // The driver's own complaints start with this; a good run never
        // shows it and is read to its end.
        const TestSupport::TempAppHome::TRun start = _home->run({}, "app_driver: ");
        [&] {
            QVERIFY2(start.started, qPrintable(start.error));
            QVERIFY2(start.ended && !start.asked && start.code() == 0,
                     qPrintable(QStringLiteral("run %1 (exit %2):\n%3")
                                    .arg(number)
                                    .arg(start.exit_code)
                                    .arg(QString::fromUtf8(start.err.right(4000)))));
            QVERIFY2(start.out.startsWith("screenshot ") || start.out.contains("\nscreenshot "),
                     start.err.right(4000).constData());
            QVERIFY2(!start.err.contains("CRITICAL"), start.err.right(4000).constData());
        }();
        return start.out;
    }

    // The driver's line that starts with the word, without it.
    static QString printedLine(const QByteArray& out, const QByteArray& word)
    {
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith(word + ' '))
                return QString::fromUtf8(line.mid(word.size() + 1));
        }
        return QString();
    }

    static qint64 number(const YAML::Node& node) { return node.as<qint64>(-1); }
    // A missing key gives a node that throws when asked for its type.
    static bool isMap(const YAML::Node& node) { return node.IsDefined() && node.IsMap(); }

    // The frequencies of a view's marks, in their order.
    static QList<qint64> markFrequencies(const YAML::Node& view)
    {
        QList<qint64> frequencies;
        const YAML::Node marks = view["Marks"];
        for (int i = 0; isMap(marks) && isMap(marks[std::to_string(i)]); ++i)
            frequencies << number(marks[std::to_string(i)]["freq"]);
        return frequencies;
    }

    // A plain mark on the live sweep, as a view saves it.
    static YAML::Node liveMark(qint64 frequency)
    {
        YAML::Node mark;
        mark["freq"] = frequency;
        mark["type"] = 0;
        mark["mod_type"] = 65535;
        mark["series_index"] = 0;
        mark["use_custom_outline_colors"] = false;
        return mark;
    }

    static QStringList loadedTraces(const YAML::Node& profile)
    {
        QStringList traces;
        const YAML::Node loaded = profile["Traces"]["loaded"];
        for (int i = 0; isMap(loaded) && isMap(loaded[std::to_string(i)]); ++i)
            traces << QString::fromStdString(loaded[std::to_string(i)]["path"].as<std::string>(""));
        return traces;
    }

    // A restored mark settles on the sweep's nearest point; from then on it
    // keeps that frequency. The second run takes what the first one kept.
    static void verifyMarks(const QList<qint64>& kept, QList<qint64>& wanted, qint64 step_hz, int run_number)
    {
        QCOMPARE(kept.size(), wanted.size());
        for (int i = 0; i < kept.size(); ++i)
            QVERIFY2(qAbs(kept.at(i) - wanted.at(i)) <= step_hz, qPrintable(QString::number(kept.at(i))));
        if (run_number == 2)
            wanted = kept;
        QCOMPARE(kept, wanted);
    }

    // One value of the profile by its path of keys, as the profile writes
    // it; empty when it is not there.
    struct TKept {
        std::vector<std::string> path;
        std::string value;
    };
    static QString keptValue(const YAML::Node& profile, const std::vector<std::string>& path)
    {
        // Reassigning a YAML::Node would overwrite the node it refers to.
        std::vector<YAML::Node> nodes{profile};
        for (const std::string& key : path) {
            if (!isMap(nodes.back()))
                return QString();
            nodes.push_back(nodes.back()[key]);
        }
        const YAML::Node& node = nodes.back();
        return node.IsDefined() && node.IsScalar() ? QString::fromStdString(node.Scalar()) : QString();
    }
    static QString keyText(const std::vector<std::string>& path)
    {
        QStringList keys;
        for (const std::string& key : path)
            keys << QString::fromStdString(key);
        return keys.join(QLatin1Char('/'));
    }

    // What the KHM pages keep, as the profile holds it.
    struct KhmKept {
        qint64 arrangement = -1;
        qint64 first_start = -1;
        qint64 first_stop = -1;
        qint64 third_start = -1;
        qint64 third_stop = -1;
        qint64 generator_mode = -1;
        qint64 generator_target = -1;
        qint64 generator_output = -1;
        qint64 ul_power_min = 1;
        qint64 ul_power_max = 1;
        qint64 br_power_min = 1;
        qint64 br_power_max = 1;
        QList<qint64> ul_marks;
        QStringList traces;

        static KhmKept from(const YAML::Node& profile)
        {
            KhmKept kept;
            const YAML::Node charts = profile["Charts"];
            const YAML::Node scan = profile["Scan"];
            kept.arrangement = number(charts["chart_arrangement"]);
            kept.first_start = number(scan["ranges"]["0"]["start_hz"]);
            kept.first_stop = number(scan["ranges"]["0"]["stop_hz"]);
            kept.third_start = number(scan["ranges"]["2"]["start_hz"]);
            kept.third_stop = number(scan["ranges"]["2"]["stop_hz"]);
            kept.generator_mode = number(scan["generator"]["mode"]);
            kept.generator_target = number(scan["generator"]["target_freq"]);
            kept.generator_output = number(scan["generator"]["rfo_index"]);
            kept.ul_power_min = number(charts["UL"]["power_axis_min"]);
            kept.ul_power_max = number(charts["UL"]["power_axis_max"]);
            kept.br_power_min = number(charts["BR"]["power_axis_min"]);
            kept.br_power_max = number(charts["BR"]["power_axis_max"]);
            kept.ul_marks = markFrequencies(charts["UL"]);
            kept.traces = loadedTraces(profile);
            return kept;
        }
    };

private slots:
    void init()
    {
        _home = std::make_unique<TestSupport::TempAppHome>(QStringLiteral(TESSALY_APP_PATH));
        QVERIFY(_home->create());
    }
    void cleanup() { _home.reset(); }

    // A dark profile starts dark: the theme is applied once, before the
    // main window is built, announced once, and stays stored.
    void darkProfileStartsDark()
    {
        run(1);
        if (QTest::currentTestFailed())
            return;
        YAML::Node profile = load(profilePath());
        QVERIFY(profile.IsMap());
        profile["General"]["theme_index"] = 1;
        writeProfile(profile);

        QByteArray log;
        run(2, &log);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(log.count("PCShSettings >> applied theme "), 1);
        QCOMPARE(log.count("PCShSettings >> applied theme 1"), 1);
        QVERIFY(log.indexOf("PCShSettings >> applied theme 1") < log.indexOf("AppInitializer >> loading Main Window"));
        QCOMPARE(log.count("PCShSettings >> emitting signalThemeChanged("), 1);
        QCOMPARE(log.count("PCShSettings >> emitting signalThemeChanged(1)"), 1);
        QCOMPARE(load(profilePath())["General"]["theme_index"].as<int>(-1), 1);
    }

    void settingsSurviveRestarts()
    {
        run(1);
        if (QTest::currentTestFailed())
            return;
        verifyProfile("en");
        setLanguage("ru");

        run(2);
        if (QTest::currentTestFailed())
            return;
        verifyProfile("ru");

        run(3);
        if (QTest::currentTestFailed())
            return;
        verifyProfile("ru");
    }

    // The profile is written at exit by the one shut-down path, once the
    // window has closed, and by nothing else.
    void exitWritesTheProfileThroughShutDown()
    {
        const TestSupport::TempAppHome::TRun start = _home->run({}, "MainWindow >> selected chart view: ");
        QVERIFY2(start.asked && start.code() == 0, start.err.right(4000).constData());
        const QByteArray& errors = start.err;
        const int closing = errors.indexOf("MainWindow >> closing application..");
        const int shut_down = errors.indexOf("MSettings >> shutting down..");
        QVERIFY2(closing >= 0 && shut_down > closing, errors.right(4000).constData());
        QCOMPARE(errors.count("MSettings >> shutting down.."), 1);
        QVERIFY(errors.indexOf("requestImmediateSave() emitting signalSaveCurrentSettings", shut_down) > shut_down);
        QVERIFY(!errors.contains("MSettings >> unloading current settings.."));
        QVERIFY(!errors.contains("requestImmediateSave skipped"));
        verifyProfile("en");
    }

    // The disk fills up while the application runs: asked to end, it cannot
    // write its profile, says so, and the profile stays as it was, for the
    // next start to run on.
    void fullDiskAtExitKeepsTheProfile()
    {
        run(1);
        if (QTest::currentTestFailed())
            return;
        setLanguage("ru");
        QFile file(profilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        file.close();
        const qint64 limit = 512;
        QVERIFY(kept.size() > limit);

        TestSupport::AppProcess app;
        _home->setUp(app);
        app.setReadChannel(QProcess::StandardError);
        app.start();
        QVERIFY(app.waitForStarted(30000));
        QByteArray errors;
        QVERIFY2(app.readErrorsUntil(errors, "MainWindow >> selected chart view: ", 180000),
                 errors.right(4000).constData());
        QVERIFY(app.limitFileSize(limit));
        // The failed write is also told in a box (every critical line is),
        // closed here as a user would.
        const bool ended = app.terminateClosingBoxes(errors, "CRITICAL ]: ", 180000);
        if (!ended)
            app.kill();
        QVERIFY2(ended, errors.right(4000).constData());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, errors.right(4000).constData());
        QVERIFY2(errors.contains("ZSettings >> failed to write settings file: " + profilePath().toUtf8()),
                 errors.right(4000).constData());
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), kept);
        file.close();
        const QStringList profile_files = QDir(QFileInfo(profilePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(profile_files, (QStringList{"current.yaml", "default.yaml"}));

        run(3);
        if (QTest::currentTestFailed())
            return;
        verifyProfile("ru");
    }

    // The window comes back where it was, with the page, the menu, the
    // arrangement and the chart view it had when it was closed.
    void windowStateSurvivesRestarts()
    {
        run(1);
        if (QTest::currentTestFailed())
            return;
        YAML::Node profile = load(profilePath());
        const QString first_geometry = QString::fromStdString(windowMain(profile)["geometry"].as<std::string>(""));
        QVERIFY2(normalGeometry(first_geometry).isValid(), qPrintable(first_geometry));
        QCOMPARE(windowMain(profile)["menu_page"].as<int>(-1), 0);
        QCOMPARE(windowMain(profile)["menu_visible"].as<bool>(false), true);
        QCOMPARE(profile["Charts"]["chart_arrangement"].as<int>(-1), 0);
        QCOMPARE(profile["Charts"]["selected_chartview"].as<int>(-1), 0);

        // The window moved, the about page, the menu hidden and view 2 selected. The default
        // class offers one arrangement only: a number past its list is
        // stored, and the first one must come back (the restore of other
        // arrangements is TestMainWindow's).
        QMainWindow form_window;
        Ui_MainWindow form;
        form.setupUi(&form_window);
        const int about_page = form.nav_bar_menu->indexOf(form.p_sh_about);
        QVERIFY(about_page > 0);
        UI::UIConfig::ChartsRepo* charts = UI::UIConfig::ChartsRepo::instance();
        QVERIFY(charts->init());
        const int arrangement_count = charts->arrangements(charts->arrangementSet(ZData::EDeviceClasses::DEFAULT)).size();
        QCOMPARE(arrangement_count, 1);
        const int arrangement = 0;
        const QString geometry = movedGeometry(first_geometry, 17, 23);
        windowMain(profile)["geometry"] = geometry.toStdString();
        windowMain(profile)["menu_page"] = about_page;
        windowMain(profile)["menu_visible"] = false;
        profile["Charts"]["chart_arrangement"] = arrangement_count + 6;
        profile["Charts"]["selected_chartview"] = 2;
        writeProfile(profile);
        if (QTest::currentTestFailed())
            return;

        // The platform fits the moved window to its screen, so the second
        // run's geometry is the moved one as the platform placed it; the
        // third run must bring back what the second one saved.
        QRect previous;
        for (int number = 2; number <= 3; ++number) {
            run(number);
            if (QTest::currentTestFailed())
                return;
            profile = load(profilePath());
            const QRect saved = normalGeometry(QString::fromStdString(windowMain(profile)["geometry"].as<std::string>("")));
            if (number == 2)
                QVERIFY2(saved != normalGeometry(first_geometry), "the moved geometry was not restored");
            else {
                // The offscreen screen (800 x 600) is narrower than the
                // window: Qt fits such a window's width to it on every
                // restore, which shifts its left edge by up to 2 pixels.
                QCOMPARE(saved.size(), previous.size());
                QCOMPARE(saved.top(), previous.top());
                QVERIFY2(qAbs(saved.left() - previous.left()) <= 2, qPrintable(QStringLiteral("%1 -> %2")
                                                                                 .arg(previous.left())
                                                                                 .arg(saved.left())));
            }
            previous = saved;
            QCOMPARE(windowMain(profile)["menu_page"].as<int>(-1), about_page);
            QCOMPARE(windowMain(profile)["menu_visible"].as<bool>(true), false);
            QCOMPARE(profile["Charts"]["chart_arrangement"].as<int>(-1), arrangement);
            QCOMPARE(profile["Charts"]["selected_chartview"].as<int>(-1), 2);
        }
    }
    // With a spectrum analyzer connected over the HTTP bridge, what its
    // pages set (ranges, generator, power limits, marks, loaded traces and
    // the four-view arrangement) comes back after quit and restart, and the
    // application writes it again at its next exit.
    void khmStateSurvivesRestarts()
    {
        // The fake ends with the test, however it ends.
        const FakeGuard fake = startDrivenHome(QStringLiteral("khm"));
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        const QString profile_path = classProfilePath(ZData::EDeviceClasses::KHM);

        runConnected(1);
        if (QTest::currentTestFailed())
            return;
        YAML::Node profile = load(profile_path);
        QVERIFY2(profile.IsMap() && profile["Scan"]["ranges"].IsMap(), qPrintable(profile_path));

        const int four = fourViewArrangement(ZData::EDeviceClasses::KHM);
        QVERIFY(four > 0);

        const QString trace_path = writeTrace(QStringLiteral("kept.s1p"), "!Start (Hz):      100000000.000000\n"
                                                                          "!Stop (Hz):       900000000.000000\n"
                                                                          "!Points:          3\n"
                                                                          "!Bandwidth (Hz):  10000\n"
                                                                          "!Data:\n"
                                                                          "# Hz S RI R 0\n"
                                                                          "100000000\t-87.250000\t\n"
                                                                          "500000000\t-60.000000\t\n"
                                                                          "900000000\t-90.500000\t\n");
        QVERIFY(!trace_path.isEmpty());
        KhmKept wanted;
        wanted.arrangement = four;
        wanted.first_start = 100000000;
        wanted.first_stop = 900000000;
        wanted.third_start = 5000000000;
        wanted.third_stop = 6000000000;
        wanted.generator_mode = 1;
        wanted.generator_target = 3000000000;
        wanted.generator_output = 1;
        wanted.ul_power_min = -97;
        wanted.ul_power_max = -13;
        wanted.br_power_min = -120;
        wanted.br_power_max = -30;
        wanted.ul_marks = QList<qint64>{500000000};
        wanted.traces = QStringList{trace_path};
        // Other than what the first run kept, so a value left at its
        // default cannot pass.
        const KhmKept first = KhmKept::from(profile);
        QVERIFY(first.first_start != wanted.first_start && first.generator_mode != wanted.generator_mode
                && first.ul_power_min != wanted.ul_power_min && first.arrangement != wanted.arrangement
                && first.ul_marks.isEmpty() && first.traces.isEmpty());

        profile["Charts"]["chart_arrangement"] = wanted.arrangement;
        profile["Scan"]["ranges"]["0"]["start_hz"] = wanted.first_start;
        profile["Scan"]["ranges"]["0"]["stop_hz"] = wanted.first_stop;
        profile["Scan"]["ranges"]["2"]["start_hz"] = wanted.third_start;
        profile["Scan"]["ranges"]["2"]["stop_hz"] = wanted.third_stop;
        profile["Scan"]["generator"]["mode"] = wanted.generator_mode;
        profile["Scan"]["generator"]["target_freq"] = wanted.generator_target;
        profile["Scan"]["generator"]["rfo_index"] = wanted.generator_output;
        profile["Charts"]["UL"]["power_axis_min"] = wanted.ul_power_min;
        profile["Charts"]["UL"]["power_axis_max"] = wanted.ul_power_max;
        profile["Charts"]["BR"]["power_axis_min"] = wanted.br_power_min;
        profile["Charts"]["BR"]["power_axis_max"] = wanted.br_power_max;
        profile["Charts"]["UL"]["Marks"]["0"] = liveMark(wanted.ul_marks.first());
        profile["Traces"]["loaded"]["0"]["path"] = trace_path.toStdString();
        writeProfile(profile, profile_path);
        if (QTest::currentTestFailed())
            return;

        // The second run restores the edited profile, the third the one the
        // application wrote itself.
        for (int run_number = 2; run_number <= 3; ++run_number) {
            runConnected(run_number);
            if (QTest::currentTestFailed())
                return;
            const KhmKept kept = KhmKept::from(load(profile_path));
            QCOMPARE(kept.arrangement, wanted.arrangement);
            QCOMPARE(kept.first_start, wanted.first_start);
            QCOMPARE(kept.first_stop, wanted.first_stop);
            QCOMPARE(kept.third_start, wanted.third_start);
            QCOMPARE(kept.third_stop, wanted.third_stop);
            QCOMPARE(kept.generator_mode, wanted.generator_mode);
            QCOMPARE(kept.generator_target, wanted.generator_target);
            QCOMPARE(kept.generator_output, wanted.generator_output);
            QCOMPARE(kept.ul_power_min, wanted.ul_power_min);
            QCOMPARE(kept.ul_power_max, wanted.ul_power_max);
            QCOMPARE(kept.br_power_min, wanted.br_power_min);
            QCOMPARE(kept.br_power_max, wanted.br_power_max);
            verifyMarks(kept.ul_marks, wanted.ul_marks, 1000000, run_number);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(kept.traces, wanted.traces);
        }
    }

    // A connect at the first moment the window takes one: the start is done
    // by then, so no box, no failed soft assertion, and the instrument sweeps.
    void connectAsSoonAsTheWindowShows()
    {
        const FakeGuard fake = startDrivenHome(QStringLiteral("wbq"));
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_EARLY"), QStringLiteral("1"));
        const TestSupport::TempAppHome::TRun start = _home->run({}, "app_driver: ");
        QVERIFY2(start.started, qPrintable(start.error));
        QVERIFY2(start.ended && !start.asked && start.code() == 0,
                 qPrintable(QStringLiteral("exit %1:\n%2").arg(start.exit_code).arg(QString::fromUtf8(start.err.right(4000)))));
        QVERIFY2(!start.err.contains("CRITICAL"), start.err.right(4000).constData());
        QVERIFY2(!start.err.contains("Z_ASSERT"), start.err.right(4000).constData());
        QVERIFY2(start.out.contains("screenshot "), start.err.right(4000).constData());
        QVERIFY2(!start.out.contains("connect taken before the default class was loaded"), start.out.constData());
    }

    // The window closed as soon as it shows, while the start still runs:
    // the application ends by itself once the start is done, with its
    // profile written and its lock released, so the next start shows its
    // window instead of leaving as a second instance.
    void closeAsSoonAsTheWindowShows()
    {
        const FakeGuard fake = startDrivenHome(QStringLiteral("wbq"));
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_CLOSE_EARLY"), QStringLiteral("1"));
        const TestSupport::TempAppHome::TRun closed = _home->run({}, "app_driver: ");
        QVERIFY2(closed.started, qPrintable(closed.error));
        QVERIFY2(closed.ended && !closed.asked && closed.code() == 0,
                 qPrintable(QStringLiteral("exit %1:\n%2").arg(closed.exit_code).arg(QString::fromUtf8(closed.err.right(4000)))));
        QVERIFY2(closed.out.contains("closed before the default class was loaded"), closed.out.constData());
        QVERIFY2(!closed.err.contains("CRITICAL"), closed.err.right(4000).constData());
        // Ended through the loop's end, where the profile is written.
        QVERIFY2(closed.err.contains("shutting down.."), closed.err.right(4000).constData());
        QVERIFY(QFileInfo::exists(classProfilePath(ZData::EDeviceClasses::DEFAULT)));

        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_CLOSE_EARLY"), QString());
        const TestSupport::TempAppHome::TRun next = _home->run();
        QVERIFY2(next.started, qPrintable(next.error));
        QVERIFY2(next.ended && next.asked && next.code() == 0,
                 qPrintable(QStringLiteral("exit %1:\n%2").arg(next.exit_code).arg(QString::fromUtf8(next.err.right(4000)))));
        QVERIFY2(!next.err.contains("closing this secondary instance"), next.err.right(4000).constData());
    }

    // A setting chosen while a slice is out waits for its end; the window
    // closed before the slow instrument answers still saves it, and the
    // next start sweeps with it.
    void settingWaitingAtTheCloseIsSaved_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<ZData::EDeviceClasses>("device_class");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<bool>("by_text"); // the profile holds the item's text, not its index
        QTest::addColumn<QString>("end");  // how the application is ended
        const QString close = QStringLiteral("close");
        QTest::newRow("WBQ bandwidth") << "wbq" << ZData::EDeviceClasses::VNA_WBQ << "comb_wbq_scan_band"
                                       << QStringList{"Calibration", "bandwidth_idx"} << false << close;
        QTest::newRow("JNX points") << "jnx" << ZData::EDeviceClasses::VNA_JNX << "comb_jnx_scan_points"
                                    << QStringList{"Scan", "points_amount"} << true << close;
        QTest::newRow("KHM RF input") << "khm" << ZData::EDeviceClasses::KHM << "comb_khm_scan_rfi"
                                      << QStringList{"Scan", "ranges", "0", "rfi_index"} << false << close;
        QTest::newRow("JNX points, SIGTERM") << "jnx" << ZData::EDeviceClasses::VNA_JNX << "comb_jnx_scan_points"
                                             << QStringList{"Scan", "points_amount"} << true << "sigterm";
    }
    void settingWaitingAtTheCloseIsSaved()
    {
        QFETCH(QString, family);
        QFETCH(ZData::EDeviceClasses, device_class);
        QFETCH(QString, combo);
        QFETCH(QStringList, key);
        QFETCH(bool, by_text);
        QFETCH(QString, end);
        // Every scan answered late: a slice is out at almost any moment.
        const FakeGuard fake = startDrivenHome(family, {QStringLiteral("--scan-delay"), QStringLiteral("3000")});
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        std::vector<std::string> path;
        for (const QString& part : key)
            path.push_back(part.toStdString());
        const QString profile_path = classProfilePath(device_class);

        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_CHOOSE"), combo);
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_CHOOSE_END"), end);
        const TestSupport::TempAppHome::TRun chosen_run = _home->run({}, "app_driver: ");
        QVERIFY2(chosen_run.started, qPrintable(chosen_run.error));
        QVERIFY2(chosen_run.ended && !chosen_run.asked && chosen_run.code() == 0,
                 qPrintable(QStringLiteral("exit %1:\n%2")
                                .arg(chosen_run.exit_code)
                                .arg(QString::fromUtf8(chosen_run.err.right(4000)))));
        QVERIFY2(!chosen_run.err.contains("CRITICAL"), chosen_run.err.right(4000).constData());
        // "<name> <index> <text> waiting": the change waited for the slice.
        const QStringList chosen = printedLine(chosen_run.out, "chosen").split(QLatin1Char(' '));
        QVERIFY2(chosen.size() >= 4 && chosen.first() == combo, chosen_run.out.constData());
        QCOMPARE(chosen.last(), QStringLiteral("waiting"));
        const QString wanted = by_text ? chosen.at(2) : chosen.at(1);
        QCOMPARE(keptValue(load(profile_path), path), wanted);

        // The next start restores it, sweeps with it and writes it again.
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_CHOOSE"), QString());
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_SWEEPS"), QStringLiteral("0"));
        runConnected(2);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(keptValue(load(profile_path), path), wanted);
    }

    // A start with a profile that tells of a fault raises its box once,
    // though the profile is read for the theme before the class loads and
    // restored twice.
    void oneBoxPerCauseAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("told");
        QTest::newRow("damaged profile") << QByteArray("General: [unclosed\n  theme_index: 1\n")
                                         << QByteArray("reading given profile");
        const QByteArray version = ZCore::AppVersions::appVersion().toString().toUtf8();
        QTest::newRow("missing translation") << "General:\n  app_ver: " + version + "\n  app_module: DEFAULT\n  language: xx\n"
                                             << QByteArray("missing translation file for language: xx");
    }
    void oneBoxPerCauseAtTheStart()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, told);
        const FakeGuard fake = startDrivenHome(QStringLiteral("wbq"));
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        QVERIFY(QDir().mkpath(QFileInfo(profilePath()).absolutePath()));
        QFile file(profilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(profile), qint64(profile.size()));
        file.close();
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_BOXES"), QStringLiteral("1"));
        const TestSupport::TempAppHome::TRun start = _home->run();
        QVERIFY2(start.started, qPrintable(start.error));
        QVERIFY2(start.ended && start.code() == 0,
                 qPrintable(QStringLiteral("exit %1:\n%2").arg(start.exit_code).arg(QString::fromUtf8(start.err.right(4000)))));
        int boxes = 0;
        for (const QByteArray& line : start.out.split('\n'))
            boxes += line.startsWith("box ") && line.contains(told) ? 1 : 0;
        QVERIFY2(boxes == 1, start.out.constData());
    }

    // With a reflectometer connected over the HTTP bridge, what its pages
    // and views set (range, points, post-processing, each view's chart type
    // in the four-view arrangement, a mark, a loaded trace) comes back after
    // quit and restart, and the application writes it again at its next
    // exit. The calibration the first run measures on the fake's standards
    // is saved by itself and taken up again by every later start.
    void jnxStateSurvivesRestarts()
    {
        const FakeGuard fake = startDrivenHome(QStringLiteral("jnx"));
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        const QString profile_path = classProfilePath(ZData::EDeviceClasses::VNA_JNX);

        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_CLICKS"),
                                   QStringLiteral("b_jnx_calib_do_open b_jnx_calib_do_short b_jnx_calib_do_load"));
        const QByteArray first_out = runConnected(1);
        if (QTest::currentTestFailed())
            return;
        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_CLICKS"), QString());
        YAML::Node profile = load(profile_path);
        QVERIFY2(profile.IsMap() && isMap(profile["Scan"]) && isMap(profile["Charts"]), qPrintable(profile_path));
        QVERIFY2(printedLine(first_out, "status").split(QStringLiteral(" | ")).contains(QStringLiteral("SOL")),
                 first_out.constData());

        // The complete calibration went to the device's autosave, which the
        // table names as the device's last used file.
        const QString calibs = appDataPath() + "/calibs/VNA_JNX";
        const std::string device_id = TestSupport::FakeDeviceModel::jnx().idText().toStdString();
        const QString autosave = calibs + "/" + QString::fromStdString(device_id) + "/autosave.cbinx";
        QVERIFY2(QFileInfo(autosave).size() > 0, qPrintable(autosave));
        QCOMPARE(QString::fromStdString(load(calibs + "/calib_table.yaml")[device_id].as<std::string>("")), autosave);
        QFile autosave_file(autosave);
        QVERIFY(autosave_file.open(QIODevice::ReadOnly));
        const QByteArray measured = autosave_file.readAll();
        autosave_file.close();

        const int four = fourViewArrangement(ZData::EDeviceClasses::VNA_JNX);
        QVERIFY(four > 0);
        const QString trace_path = writeTrace(QStringLiteral("kept.s1p"), "!Start (Hz):      1000000.000000\n"
                                                                          "!Stop (Hz):       2000000.000000\n"
                                                                          "!Points:          3\n"
                                                                          "!Bandwidth (Hz):  10000\n"
                                                                          "!Data:\n"
                                                                          "# Hz S RI R 50\n"
                                                                          "1000000\t0.512345\t-0.123456\n"
                                                                          "1500000\t-0.250000\t0.500000\n"
                                                                          "2000000\t0.000000\t-1.000000\n");
        QVERIFY(!trace_path.isEmpty());

        // Each value other than what the first run kept, so one left at its
        // default cannot pass; the range's step is 5 MHz, with the mark on
        // point 100.
        const auto type = [](ZChart::JNX::EJNXChartType chart_type) { return std::to_string(int(chart_type)); };
        using ZChart::JNX::EJNXChartType;
        const std::vector<TKept> wanted = {
            {{"Charts", "chart_arrangement"}, std::to_string(four)},
            {{"Scan", "start_hz"}, "1500000000"},
            {{"Scan", "end_hz"}, "2500000000"},
            {{"Scan", "points_amount"}, "201"},
            {{"Scan", "el_delay_value"}, "1234"},
            {{"Scan", "el_delay_enabled"}, "true"},
            {{"Scan", "ref_resist_value"}, "75"},
            {{"Scan", "ref_resist_enabled"}, "true"},
            {{"Scan", "time_avg_window_size"}, "7"},
            {{"Scan", "time_avg_enabled"}, "true"},
            {{"Charts", "UL", "chart_type"}, type(EJNXChartType::SWR)},
            {{"Charts", "UR", "chart_type"}, type(EJNXChartType::SMITH)},
            {{"Charts", "BL", "chart_type"}, type(EJNXChartType::DTF)},
            {{"Charts", "BR", "chart_type"}, type(EJNXChartType::IMP_ABS)},
        };
        for (const TKept& kept : wanted) {
            QVERIFY2(keptValue(profile, kept.path) != QString::fromStdString(kept.value), qPrintable(keyText(kept.path)));
            YAML::Node node = profile[kept.path.front()];
            for (std::size_t i = 1; i + 1 < kept.path.size(); ++i)
                node.reset(node[kept.path[i]]);
            node[kept.path.back()] = kept.value;
        }
        QList<qint64> marks{2000000000};
        QVERIFY(markFrequencies(profile["Charts"]["UL"]).isEmpty() && loadedTraces(profile).isEmpty());
        YAML::Node mark = liveMark(marks.first());
        mark["dtf"] = 0.0;
        mark["is_chained"] = false;
        profile["Charts"]["UL"]["Marks"]["0"] = mark;
        profile["Traces"]["loaded"]["0"]["path"] = trace_path.toStdString();
        writeProfile(profile, profile_path);
        if (QTest::currentTestFailed())
            return;

        // The second run restores the edited profile, the third the one the
        // application wrote itself; both start on the autosave.
        for (int run_number = 2; run_number <= 3; ++run_number) {
            const QByteArray out = runConnected(run_number);
            if (QTest::currentTestFailed())
                return;
            profile = load(profile_path);
            for (const TKept& kept : wanted)
                QVERIFY2(keptValue(profile, kept.path) == QString::fromStdString(kept.value),
                         qPrintable(keyText(kept.path) + ": " + keptValue(profile, kept.path)));
            verifyMarks(markFrequencies(profile["Charts"]["UL"]), marks, 5000000, run_number);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(loadedTraces(profile), QStringList{trace_path});
            QCOMPARE(printedLine(out, "views"), QStringLiteral("ZJNXChartView [ UL ]; ZJNXChartView [ UR ]; "
                                                               "ZJNXChartView [ BL ]; ZJNXChartView [ BR ]"));
            // The range and points the sweep runs on, the delay applied and
            // the measured calibration, as the status bar shows them.
            const QString status = printedLine(out, "status");
            const QStringList shown = status.split(QStringLiteral(" | "));
            for (const char* text : {"1.5 GHz", "2.5 GHz", "201", "ED", "SOL"})
                QVERIFY2(shown.contains(QString::fromLatin1(text)), qPrintable(status));
            QCOMPARE(QString::fromStdString(load(calibs + "/calib_table.yaml")[device_id].as<std::string>("")),
                     autosave);
            QVERIFY(autosave_file.open(QIODevice::ReadOnly));
            QCOMPARE(autosave_file.readAll(), measured);
            autosave_file.close();
        }
    }

    // A view restores its marks at its first redraw: the exit of a run in
    // which it drew none leaves its stored marks as they are. Marks on the
    // lower left view of a profile whose arrangement hides it, and on the
    // upper left one: a run closed as soon as the instrument's class is
    // loaded keeps both; a run that sweeps keeps the hidden view's marks
    // untouched and saves the shown view's where they settled on its
    // sweep, and the next run, with all four views shown, settles the
    // lower left view's marks too. Each mark lies a third of a sweep step
    // off its point, so a mark that settled is told from one kept.
    void marksKeptUntilTheirViewDraws_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("closedAtClassLoad");
        for (const char* family : {"wbq", "jnx", "khm"}) {
            QTest::addRow("%s, view the arrangement hides", family) << family << false;
            QTest::addRow("%s, closed at class load", family) << family << true;
        }
    }
    void marksKeptUntilTheirViewDraws()
    {
        QFETCH(QString, family);
        QFETCH(bool, closedAtClassLoad);
        const FakeGuard fake = startDrivenHome(family);
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        const bool khm = family == "khm";
        const ZData::EDeviceClasses device_class = khm                 ? ZData::EDeviceClasses::KHM
                                                   : family == "jnx" ? ZData::EDeviceClasses::VNA_JNX
                                                                     : ZData::EDeviceClasses::VNA_WBQ;
        const int hiding = lowerLeftHidden(device_class);
        const int four = fourViewArrangement(device_class);
        QVERIFY(hiding >= 0 && four >= 0);

        // KHM: 1000 points over 100 .. 200 MHz; WBQ, JNX: 201 points over
        // 1.5 .. 2.5 GHz.
        const qint64 step_hz = khm ? 100100 : 5000000;
        const qint64 base_hz = khm ? 100000000 : 1500000000;
        const auto seeded = [&](std::initializer_list<int> points) {
            QList<qint64> frequencies;
            for (int point : points)
                frequencies << base_hz + point * step_hz + step_hz / 3;
            return frequencies;
        };
        const QList<qint64> upper = seeded({20, 100, 180});
        const QList<qint64> lower = seeded({40, 120});
        YAML::Node profile;
        profile["General"]["app_ver"] = "2.11.10";
        profile["General"]["app_module"] = ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(device_class).toStdString();
        if (khm) {
            // Every corner's range: each view sweeps its own.
            for (const char* range : {"0", "1", "2", "3"}) {
                profile["Scan"]["ranges"][range]["start_hz"] = 100000000;
                profile["Scan"]["ranges"][range]["stop_hz"] = 200000000;
            }
        } else {
            profile["Scan"]["start_hz"] = 1500000000;
            profile["Scan"]["end_hz"] = 2500000000;
            profile["Scan"]["points_amount"] = 201;
        }
        profile["Charts"]["chart_arrangement"] = hiding;
        for (const auto& view : {std::make_pair("UL", upper), std::make_pair("BL", lower)}) {
            // A sweep's chart type, whose marks sit on its points (LOG_MAG is
            // the same number for WBQ).
            if (!khm)
                profile["Charts"][view.first]["chart_type"] = int(ZChart::JNX::EJNXChartType::LOG_MAG);
            for (int i = 0; i < view.second.size(); ++i) {
                YAML::Node mark = liveMark(view.second.at(i));
                if (!khm) {
                    mark["dtf"] = 0.0;
                    mark["is_chained"] = false;
                }
                profile["Charts"][view.first]["Marks"][std::to_string(i)] = mark;
            }
        }
        const QString profile_path = classProfilePath(device_class);
        QVERIFY(QDir().mkpath(QFileInfo(profile_path).absolutePath()));
        writeProfile(profile, profile_path);
        if (QTest::currentTestFailed())
            return;

        // Marks of a view that drew: each moved onto a point of its sweep.
        const auto settled = [step_hz](const QList<qint64>& kept, const QList<qint64>& stored) {
            QCOMPARE(kept.size(), stored.size());
            for (int i = 0; i < kept.size(); ++i) {
                const qint64 off = qAbs(stored.at(i) - kept.at(i));
                QVERIFY2(off > 0 && off < step_hz, qPrintable(QStringLiteral("%1 from %2").arg(kept.at(i)).arg(stored.at(i))));
            }
        };

        if (closedAtClassLoad) {
            _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_SWEEPS"), QStringLiteral("0"));
            runConnected(1);
            if (QTest::currentTestFailed())
                return;
            profile = load(profile_path);
            QCOMPARE(markFrequencies(profile["Charts"]["UL"]), upper);
            QCOMPARE(markFrequencies(profile["Charts"]["BL"]), lower);
            return;
        }
        runConnected(1);
        if (QTest::currentTestFailed())
            return;
        profile = load(profile_path);
        settled(markFrequencies(profile["Charts"]["UL"]), upper);
        QCOMPARE(markFrequencies(profile["Charts"]["BL"]), lower);
        if (QTest::currentTestFailed())
            return;

        _home->setEnvironmentValue(QStringLiteral("TESSALY_DRIVER_ARRANGE"), QString::number(four));
        runConnected(2);
        if (QTest::currentTestFailed())
            return;
        settled(markFrequencies(load(profile_path)["Charts"]["BL"]), lower);
    }

    // A trace loaded under any name the family's reader takes comes back
    // at the next start, and one listed file that is gone since is told in
    // the box of refused files: the profile lists both, the run waits for
    // the box, ends the application through it and finds the loaded one
    // listed again.
    void loadedTraceNamesAtRestart_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("name");
        QTest::newRow("khm, suffix in capitals") << "khm" << "MEAS.S1P";
        QTest::newRow("khm, text file") << "khm" << "meas.txt";
        QTest::newRow("jnx, suffix in capitals") << "jnx" << "MEAS.S1P";
        QTest::newRow("jnx, text file") << "jnx" << "meas.txt";
        QTest::newRow("wbq, suffix in capitals") << "wbq" << "MEAS.S1P";
    }
    void loadedTraceNamesAtRestart()
    {
        QFETCH(QString, family);
        QFETCH(QString, name);
        const FakeGuard fake = startDrivenHome(family);
        QVERIFY2(isDriven(fake), "the fake instrument does not serve the bridge");
        const ZData::EDeviceClasses device_class = family == "khm"   ? ZData::EDeviceClasses::KHM
                                                   : family == "jnx" ? ZData::EDeviceClasses::VNA_JNX
                                                                     : ZData::EDeviceClasses::VNA_WBQ;
        const QByteArray text = family == "khm" ? QByteArray("!Start (Hz):      100000000.000000\n"
                                                             "!Stop (Hz):       900000000.000000\n"
                                                             "!Points:          3\n!Bandwidth (Hz):  10000\n"
                                                             "!Data:\n# Hz S RI R 0\n100000000\t-87.250000\t\n"
                                                             "500000000\t-60.000000\t\n900000000\t-90.500000\t\n")
                                                : QByteArray("!Start (Hz):      1000000.000000\n"
                                                             "!Stop (Hz):       2000000.000000\n"
                                                             "!Points:          3\n!Bandwidth (Hz):  10000\n"
                                                             "!Data:\n# Hz S RI R 50\n1000000\t0.512345\t-0.123456\n"
                                                             "1500000\t-0.250000\t0.500000\n2000000\t0.000000\t-1.000000\n");
        const QString kept = writeTrace(name, text);
        QVERIFY(!kept.isEmpty());
        const QString gone = _home->filePath(QStringLiteral("gone.s1p"));
        YAML::Node profile;
        profile["General"]["app_ver"] = "2.11.10";
        profile["General"]["app_module"] = ZCore::EnumPrinter<ZData::EDeviceClasses>::toString(device_class).toStdString();
        profile["Traces"]["loaded"]["0"]["path"] = kept.toStdString();
        profile["Traces"]["loaded"]["1"]["path"] = gone.toStdString();
        const QString profile_path = classProfilePath(device_class);
        QVERIFY(QDir().mkpath(QFileInfo(profile_path).absolutePath()));
        writeProfile(profile, profile_path);
        if (QTest::currentTestFailed())
            return;

        TestSupport::AppProcess app;
        _home->setUp(app);
        app.setReadChannel(QProcess::StandardError);
        app.start();
        QVERIFY2(app.waitForStarted(30000), qPrintable(app.errorString()));
        const QByteArray header = "some trace files listed in the profile were not loaded:";
        QByteArray errors;
        // Without the box the driven run ends by itself after its sweeps.
        const bool told = app.readErrorsUntil(errors, header, 240000);
        const bool ended = app.terminateClosingBoxes(errors, header, 180000);
        if (!ended)
            app.kill();
        QVERIFY2(told, errors.right(4000).constData());
        QVERIFY2(ended, errors.right(4000).constData());
        QVERIFY2(errors.contains(header + "\n\ntrace file no longer exists: " + gone.toUtf8() + "."),
                 errors.right(4000).constData());
        QVERIFY2(!errors.contains("no longer exists: " + kept.toUtf8()), errors.right(4000).constData());
        QCOMPARE(loadedTraces(load(profile_path)), QStringList{kept});
    }
};

TESSALY_TEST_CLASS(TestRestart)
#include "tst_Restart.moc"
