<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message id="ql_device_state_mainapp">
        <source>Main app</source>
        <translation>Основная программа</translation>
    </message>
    <message id="ql_device_state_bootloader">
        <source>Bootloader</source>
        <translation>Загрузчик</translation>
    </message>
    <message id="ql_device_state_undef">
        <source>Undefined</source>
        <translation>Не определено</translation>
    </message>
    <message id="ql_err_server_lost_connection">
        <source>Lost internet connection</source>
        <translation>Потеряно подключение к интернету</translation>
    </message>
    <message id="ql_err_server_request_timeout">
        <source>Server reply timeout</source>
        <translation>Превышено время ожидания ответа сервера</translation>
    </message>
    <message id="ql_units_pico">
        <source>p</source>
        <translation>п</translation>
    </message>
    <message id="ql_units_nano">
        <source>n</source>
        <translation>н</translation>
    </message>
    <message id="ql_units_micro">
        <source>μ</source>
        <translation>мк</translation>
    </message>
    <message id="ql_units_milli">
        <source>m</source>
        <translation>м</translation>
    </message>
    <message id="ql_units_kilo">
        <source>k</source>
        <translation>к</translation>
    </message>
    <message id="ql_units_mega">
        <source>M</source>
        <translation>М</translation>
    </message>
    <message id="ql_units_giga">
        <source>G</source>
        <translation>Г</translation>
    </message>
    <message id="ql_units_tera">
        <source>T</source>
        <translation>Т</translation>
    </message>
    <message id="ql_units_peta">
        <source>P</source>
        <translation>П</translation>
    </message>
    <message id="ql_units_exa">
        <source>E</source>
        <translation>Э</translation>
    </message>
</context>
</TS>
