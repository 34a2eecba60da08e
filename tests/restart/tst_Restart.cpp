#include "support/TempAppHome.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <yaml-cpp/yaml.h>

#include <memory>

// What the application keeps between runs, checked on the real executable:
// each run starts it on the same home folder, lets it end by itself and
// looks at what it left behind.
class TestRestart : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::TempAppHome> _home;

    QString appDataPath() const { return _home->appDataPath(); }
    QString profilePath() const { return appDataPath() + "/profiles/DEFAULT/current.yaml"; }

    // One start of the application; it quits on its own once started.
    void run(int number)
    {
        const TestSupport::TempAppHome::TRun app = _home->run();
        QVERIFY2(app.started, qPrintable(app.error));
        // A modal box, which nobody answers here, would keep it running.
        const QByteArray& errors = app.err;
        QVERIFY2(app.ended, qPrintable(QStringLiteral("run %1 did not end by itself:\n%2")
                                           .arg(number)
                                           .arg(QString::fromUtf8(errors.right(4000)))));
        QCOMPARE(app.status, QProcess::NormalExit);
        QVERIFY2(app.exit_code == 0, errors.right(4000).constData());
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

private slots:
    void init()
    {
        _home = std::make_unique<TestSupport::TempAppHome>(QStringLiteral(TESSALY_APP_PATH));
        QVERIFY(_home->create());
    }
    void cleanup() { _home.reset(); }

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
};

TESSALY_TEST_CLASS(TestRestart)
#include "tst_Restart.moc"
