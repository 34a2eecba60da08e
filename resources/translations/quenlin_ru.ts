<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message id="ql_err_settings_failed_flush">
        <source>failed to write settings to given file: %1.
Please, check its directory and try again.</source>
        <translation>не удалось записать настройки в файл: %1.
Пожалуйста, проверьте его каталог и попробуйте снова.</translation>
    </message>
    <message id="ql_err_settings_parsing_failed">
        <source>got an exception '%1' reading given profile: %2. This generally means something is wrong with this file.
Please, remove it and try again.</source>
        <translation>при чтении профиля %2 возникло исключение '%1'. Обычно это означает, что файл повреждён.
Пожалуйста, удалите его и попробуйте снова.</translation>
    </message>
    <message id="ql_err_settings_parsing_raw_failed">
        <source>got an exception '%1' reading raw YAML data.
Please, report it to tech. support.</source>
        <translation>при чтении данных YAML возникло исключение '%1'.
Пожалуйста, сообщите об этом в техническую поддержку.</translation>
    </message>
</context>
</TS>
