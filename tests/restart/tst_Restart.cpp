#include "support/AppProcess.h"
#include "support/TempAppHome.h"
#include "support/TestRegistry.h"
#include "ui/configurator/ChartsRepo.h"
#include "ui_MainWindow.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <yaml-cpp/yaml.h>

#include <memory>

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

    void writeProfile(const YAML::Node& profile)
    {
        YAML::Emitter emitter;
        emitter << profile;
        QFile file(profilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(emitter.c_str(), static_cast<qint64>(emitter.size())), static_cast<qint64>(emitter.size()));
    }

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
};

TESSALY_TEST_CLASS(TestRestart)
#include "tst_Restart.moc"
