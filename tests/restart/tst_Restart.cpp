#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <yaml-cpp/yaml.h>

#include <memory>

// What the application keeps between runs, checked on the real executable:
// each run starts it on the same home folder, lets it end by itself and
// looks at what it left behind.
class TestRestart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _home;

    QString appDataPath() const { return _home->filePath(".local/share/Dornick/Tessaly"); }
    QString profilePath() const { return appDataPath() + "/profiles/DEFAULT/current.yaml"; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home->path());
        env.insert("XDG_DATA_HOME", _home->filePath(".local/share"));
        env.insert("XDG_CONFIG_HOME", _home->filePath(".config"));
        env.insert("XDG_CACHE_HOME", _home->filePath(".cache"));
        env.insert("XDG_RUNTIME_DIR", _home->filePath(".runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // One start of the application; it quits on its own once started.
    void run(int number)
    {
        QProcess app;
        app.setProgram(QStringLiteral(TESSALY_APP_PATH));
        app.setProcessEnvironment(environment());
        app.start();
        QVERIFY2(app.waitForStarted(30000), qPrintable(app.errorString()));
        // A modal box, which nobody answers here, would keep it running.
        const bool ended = app.waitForFinished(180000);
        if (!ended) {
            app.kill();
            app.waitForFinished(10000);
        }
        const QByteArray errors = app.readAllStandardError();
        QVERIFY2(ended, qPrintable(QStringLiteral("run %1 did not end by itself:\n%2")
                                       .arg(number)
                                       .arg(QString::fromUtf8(errors.right(4000)))));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, errors.right(4000).constData());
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
        _home = std::make_unique<QTemporaryDir>();
        QVERIFY(_home->isValid());
        QVERIFY(QDir().mkpath(_home->filePath(".runtime")));
        QVERIFY(QFile::setPermissions(_home->filePath(".runtime"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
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
