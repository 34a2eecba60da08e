<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message id="ql_err_settings_failed_flush">
        <source>failed to write settings to given file: %1.
Please, check its directory and try again.</source>
        <translation>failed to write settings to given file: %1.
Please, check its directory and try again.</translation>
    </message>
    <message id="ql_err_settings_parsing_failed">
        <source>got an exception '%1' reading given profile: %2. This generally means something is wrong with this file.
Please, remove it and try again.</source>
        <translation>got an exception '%1' reading given profile: %2. This generally means something is wrong with this file.
Please, remove it and try again.</translation>
    </message>
    <message id="ql_err_settings_parsing_raw_failed">
        <source>got an exception '%1' reading raw YAML data.
Please, report it to tech. support.</source>
        <translation>got an exception '%1' reading raw YAML data.
Please, report it to tech. support.</translation>
    </message>
</context>
</TS>
