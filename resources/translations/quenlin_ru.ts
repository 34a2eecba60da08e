<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message id="ql_err_critical_title">
        <source>Critical error</source>
        <translation>Критическая ошибка</translation>
    </message>
    <message id="ql_err_fatal_title">
        <source>Fatal error</source>
        <translation>Фатальная ошибка</translation>
    </message>
    <message id="ql_err_warning_title">
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
</context>
</TS>
