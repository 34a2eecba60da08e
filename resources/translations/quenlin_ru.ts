<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message id="bugreport_btn_cancel">
        <source> Cancel</source>
        <translation> Отмена</translation>
    </message>
    <message id="bugreport_btn_send">
        <source> Send</source>
        <translation> Отправить</translation>
    </message>
    <message id="bugreport_sender_info_ph">
        <source>enter your email or telegram</source>
        <translation>введите ваш email или telegram</translation>
    </message>
    <message id="bugreport_sender_info_title">
        <source>Sender information (required)</source>
        <translation>Информация об отправителе (обязательно)</translation>
    </message>
    <message id="bugreport_summary_title">
        <source>Summary (optional)</source>
        <translation>Описание (необязательно)</translation>
    </message>
    <message id="bugreport_window_title">
        <source>Send bug report</source>
        <translation>Отправить отчёт об ошибке</translation>
    </message>
    <message id="devcon_available_devices">
        <source>Available devices:</source>
        <translation>Доступные устройства:</translation>
    </message>
    <message id="devcon_btn_connect">
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message id="devcon_btn_disconnect">
        <source>Disconnect from the current device</source>
        <translation>Отключиться от текущего устройства</translation>
    </message>
    <message id="devcon_btn_refresh">
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message id="devcon_cur_ver_title">
        <source>Current
version:</source>
        <translation>Текущая
версия:</translation>
    </message>
    <message id="devcon_err_ip_empty">
        <source>IP address is empty</source>
        <translation>IP-адрес не указан</translation>
    </message>
    <message id="devcon_err_port_invalid">
        <source>Invalid port number</source>
        <translation>Неверный номер порта</translation>
    </message>
    <message id="devcon_group_tcp_connection">
        <source>TCP Connection</source>
        <translation>TCP-подключение</translation>
    </message>
    <message id="devcon_label_ip">
        <source>IP Address:</source>
        <translation>IP-адрес:</translation>
    </message>
    <message id="devcon_label_port">
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message id="devcon_label_status">
        <source>Status:</source>
        <translation>Состояние:</translation>
    </message>
    <message id="devcon_module_title">
        <source>Module:</source>
        <translation>Модуль:</translation>
    </message>
    <message id="devcon_placeholder_ip">
        <source>192.168.1.10</source>
        <translation>192.168.1.10</translation>
    </message>
    <message id="devcon_state_title">
        <source>State:</source>
        <translation>Состояние:</translation>
    </message>
    <message id="devcon_status_connected">
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message id="devcon_status_connected_to">
        <source>Connected to %1</source>
        <translation>Подключено к %1</translation>
    </message>
    <message id="devcon_status_connecting">
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message id="devcon_status_lost">
        <source>Lost connection</source>
        <translation>Соединение потеряно</translation>
    </message>
    <message id="devcon_status_not_connected">
        <source>Not connected</source>
        <translation>Не подключено</translation>
    </message>
    <message id="devcon_tab_serial">
        <source>Serial</source>
        <translation>Последовательный порт</translation>
    </message>
    <message id="devcon_tab_tcp">
        <source>TCP/IP</source>
        <translation>TCP/IP</translation>
    </message>
    <message id="devcon_window_title">
        <source>Select device..</source>
        <translation>Выберите устройство..</translation>
    </message>
    <message id="logwin_clear_log_history">
        <source> Clear log</source>
        <translation> Очистить журнал</translation>
    </message>
    <message id="logwin_enable_record">
        <source>Enable record</source>
        <translation>Включить запись</translation>
    </message>
    <message id="logwin_save_log_history_file">
        <source> Save log to file</source>
        <translation> Сохранить журнал в файл</translation>
    </message>
    <message id="logwin_window_title">
        <source>Log window</source>
        <translation>Окно журнала</translation>
    </message>
    <message id="ql_appupdater_cancel_download">
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message id="ql_appupdater_dl_app_installer_text">
        <source>Downloading app installer..</source>
        <translation>Загрузка установщика приложения..</translation>
    </message>
    <message id="ql_appupdater_exec_app_installer_text">
        <source>The application will be closed automatically.
Please, wait.</source>
        <translation>Приложение будет закрыто автоматически.
Пожалуйста, подождите.</translation>
    </message>
    <message id="ql_appupdater_exec_app_installer_title">
        <source>Executing app installer</source>
        <translation>Запуск установщика приложения</translation>
    </message>
    <message id="ql_appupdater_failed_dl_app_installer">
        <source>failed to download app installer due to some server connection error.
Please, try again later or contact tech. support</source>
        <translation>не удалось загрузить установщик приложения из-за ошибки соединения с сервером.
Пожалуйста, повторите попытку позже или обратитесь в техподдержку</translation>
    </message>
    <message id="ql_appupdater_installer_windows_only">
        <source>The application installer was downloaded and verified, but it runs on Windows only.
It is kept at: %1</source>
        <translation>Установщик приложения загружен и проверен, но он работает только в Windows.
Он сохранён здесь: %1</translation>
    </message>
    <message id="ql_appupdater_new_update_text">
        <source>Would you like to start an application upgrade now?</source>
        <translation>Начать обновление приложения сейчас?</translation>
    </message>
    <message id="ql_appupdater_new_update_title">
        <source>App upgrade: </source>
        <translation>Обновление приложения: </translation>
    </message>
    <message id="ql_axis_title_angle">
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message id="ql_axis_title_distance">
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message id="ql_axis_title_frequency">
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message id="ql_axis_title_height">
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message id="ql_axis_title_level">
        <source>Level</source>
        <translation>Уровень</translation>
    </message>
    <message id="ql_axis_title_log_magnitude">
        <source>Power</source>
        <translation>Мощность</translation>
    </message>
    <message id="ql_axis_title_magnitude">
        <source>Magnitude</source>
        <translation>Магнитуда</translation>
    </message>
    <message id="ql_axis_title_pressure">
        <source>Pressure</source>
        <translation>Давление</translation>
    </message>
    <message id="ql_axis_title_resistance_short">
        <source>R</source>
        <translation>R</translation>
    </message>
    <message id="ql_axis_title_s21">
        <source>S21</source>
        <translation>S21</translation>
    </message>
    <message id="ql_axis_title_swr">
        <source>SWR</source>
        <translation>КСВ</translation>
    </message>
    <message id="ql_axis_title_temperature">
        <source>Temperature</source>
        <translation>Температура</translation>
    </message>
    <message id="ql_axis_title_time">
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message id="ql_axis_title_voltage">
        <source>Voltage</source>
        <translation>Напряжение</translation>
    </message>
    <message id="ql_bugreport_failed_compress">
        <source>failed to archive: %1

Error text: %2</source>
        <translation>не удалось заархивировать: %1

Текст ошибки: %2</translation>
    </message>
    <message id="ql_bugreport_failed_info_file">
        <source>failed to create the info file of the bug report: %1

Error text: %2</source>
        <translation>не удалось создать информационный файл отчёта об ошибке: %1

Текст ошибки: %2</translation>
    </message>
    <message id="ql_bugreport_failed_send">
        <source>failed to send the bug report.

Error text: %1</source>
        <translation>не удалось отправить отчёт об ошибке.

Текст ошибки: %1</translation>
    </message>
    <message id="ql_calib_abandoned_grid">
        <source>the sweep range, point count or bandwidth changed</source>
        <translation>изменились диапазон, число точек или полоса сканирования</translation>
    </message>
    <message id="ql_calib_abandoned_link">
        <source>the connection to the instrument was lost</source>
        <translation>связь с прибором потеряна</translation>
    </message>
    <message id="ql_calib_factory">
        <source>Factory</source>
        <translation>Заводская</translation>
    </message>
    <message id="ql_calib_kit_no_file">
        <source>no file</source>
        <translation>нет файла</translation>
    </message>
    <message id="ql_calib_loaded_none">
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message id="ql_calib_loaded_slot">
        <source>slot #</source>
        <translation>слот №</translation>
    </message>
    <message id="ql_calib_no_data">
        <source>No calibration</source>
        <translation>Нет калибровки</translation>
    </message>
    <message id="ql_chart_type_dtf">
        <source>DTF</source>
        <translation>DTF</translation>
    </message>
    <message id="ql_chart_type_group_delay">
        <source>Group delay</source>
        <translation>Групп. задержка</translation>
    </message>
    <message id="ql_chart_type_imp_abs">
        <source>Imp</source>
        <translation>Импеданс</translation>
    </message>
    <message id="ql_chart_type_imp_im">
        <source>Im Imp</source>
        <translation>Im импеданса</translation>
    </message>
    <message id="ql_chart_type_imp_re">
        <source>Re Imp</source>
        <translation>Re импеданса</translation>
    </message>
    <message id="ql_chart_type_khm_spectrum">
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message id="ql_chart_type_lin_mag">
        <source>Lin. mag.</source>
        <translation>Лин. ампл.</translation>
    </message>
    <message id="ql_chart_type_log_mag">
        <source>Log. mag.</source>
        <translation>Лог. ампл.</translation>
    </message>
    <message id="ql_chart_type_loss">
        <source>Loss</source>
        <translation>Потери</translation>
    </message>
    <message id="ql_chart_type_myb">
        <source>Altitude</source>
        <translation>Высота</translation>
    </message>
    <message id="ql_chart_type_myb_calib">
        <source>Calibration</source>
        <translation>Калибровка</translation>
    </message>
    <message id="ql_chart_type_myb_oscill">
        <source>Oscill.</source>
        <translation>Осцил.</translation>
    </message>
    <message id="ql_chart_type_myb_pressure">
        <source>Pressure</source>
        <translation>Давление</translation>
    </message>
    <message id="ql_chart_type_myb_spectrum">
        <source>Spectr.</source>
        <translation>Спектр.</translation>
    </message>
    <message id="ql_chart_type_myb_temperature">
        <source>Temperature</source>
        <translation>Температура</translation>
    </message>
    <message id="ql_chart_type_phase">
        <source>Phase</source>
        <translation>Фаза</translation>
    </message>
    <message id="ql_chart_type_polar">
        <source>Polar</source>
        <translation>Полярная</translation>
    </message>
    <message id="ql_chart_type_smith">
        <source>Smith</source>
        <translation>Смит</translation>
    </message>
    <message id="ql_chart_type_switch_myb_oscill">
        <source>Oscill.</source>
        <translation>Осцил.</translation>
    </message>
    <message id="ql_chart_type_switch_myb_pressure">
        <source>Pressure</source>
        <translation>Давление</translation>
    </message>
    <message id="ql_chart_type_switch_myb_spectrum">
        <source>Spectr.</source>
        <translation>Спектр.</translation>
    </message>
    <message id="ql_chart_type_switch_myb_temperature">
        <source>Temperature</source>
        <translation>Температуру</translation>
    </message>
    <message id="ql_chart_type_swr">
        <source>SWR</source>
        <translation>КСВ</translation>
    </message>
    <message id="ql_chart_type_unwrap_phase">
        <source>Unwrap. phase</source>
        <translation>Развёрн. фаза</translation>
    </message>
    <message id="ql_complex_imag">
        <source>Im:</source>
        <translation>Мним.:</translation>
    </message>
    <message id="ql_complex_real">
        <source>Re:</source>
        <translation>Реал:</translation>
    </message>
    <message id="ql_device_firmware_version_update_required">
        <source>firmware version of connected device is lower than the minimum required one for its module to run properly.
Please, update firmware version of this device.</source>
        <translation>версия прошивки подключённого устройства ниже минимально необходимой для правильной работы его модуля.
Пожалуйста, обновите прошивку этого устройства.</translation>
    </message>
    <message id="ql_device_startup_missing_firmware_version">
        <source>failed to get firmware version of current device. It'll be disconnected.</source>
        <translation>не удалось получить версию прошивки текущего устройства. Оно будет отключено.</translation>
    </message>
    <message id="ql_device_startup_missing_id">
        <source>failed to get ID of current device. It'll be disconnected.</source>
        <translation>не удалось получить ID текущего устройства. Оно будет отключено.</translation>
    </message>
    <message id="ql_device_startup_missing_type_or_state">
        <source>failed to get type or state of current device. It'll be disconnected.</source>
        <translation>не удалось получить тип или состояние текущего устройства. Оно будет отключено.</translation>
    </message>
    <message id="ql_device_state_bootloader">
        <source>Bootloader</source>
        <translation>Загрузчик</translation>
    </message>
    <message id="ql_device_state_mainapp">
        <source>Main app</source>
        <translation>Основная программа</translation>
    </message>
    <message id="ql_device_state_undef">
        <source>Undefined</source>
        <translation>Не определено</translation>
    </message>
    <message id="ql_dtf_distance">
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message id="ql_dtf_time">
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message id="ql_err_autoreconnect_cannot_init">
        <source>can't init auto-reconnect: last used device ID is undefined.
Please, connect it manually later</source>
        <translation>не удалось запустить автопереподключение: ID последнего устройства неизвестен.
Подключите его вручную позже</translation>
    </message>
    <message id="ql_err_autoreconnect_failed">
        <source>couldn't auto-reconnect to device.
Please, connect it manually later.</source>
        <translation>не удалось автоматически переподключиться к устройству.
Подключите его вручную позже.</translation>
    </message>
    <message id="ql_err_calib_cant_create_device_dir">
        <source>failed to create dir used to store calibration files for this device at: </source>
        <translation>не удалось создать папку для хранения файлов калибровки этого устройства: </translation>
    </message>
    <message id="ql_err_calib_cant_create_dirs">
        <source>failed to create dir used to store calibration files at: </source>
        <translation>не удалось создать папку для хранения файлов калибровки: </translation>
    </message>
    <message id="ql_err_calib_cant_create_file">
        <source>failed to create calib file at: %1.
Please, check its path and try again.</source>
        <translation>не удалось создать файл калибровки: %1.
Пожалуйста, проверьте путь и попробуйте снова.</translation>
    </message>
    <message id="ql_err_calib_cant_create_standards_dirs">
        <source>failed to create dir used to store calibration kit files at: </source>
        <translation>не удалось создать папку для файлов калибровочных наборов: </translation>
    </message>
    <message id="ql_err_calib_cant_create_table_file">
        <source>failed to load calib table file at: </source>
        <translation>не удалось загрузить файл таблицы калибровок: </translation>
    </message>
    <message id="ql_err_calib_cant_open_file">
        <source>cannot open given file to load calibration data: %1.
Please, check its path and try again.</source>
        <translation>не удалось открыть файл для загрузки калибровки: %1.
Пожалуйста, проверьте путь и попробуйте снова.</translation>
    </message>
    <message id="ql_err_calib_file_too_large">
        <source>calib file is too large: %1.
A calib file holds at most %2 bytes.</source>
        <translation>файл калибровки слишком велик: %1.
Файл калибровки занимает не более %2 байт.</translation>
    </message>
    <message id="ql_err_calib_file_truncated">
        <source>calib file ends before all of its data. This calib file cannot be loaded.</source>
        <translation>файл калибровки заканчивается раньше, чем его данные. Этот файл калибровки не может быть загружен.</translation>
    </message>
    <message id="ql_err_calib_open_unsupported_file_format">
        <source>cannot load calib data using unsupported file format: </source>
        <translation>невозможно загрузить калибровку из файла неподдерживаемого формата: </translation>
    </message>
    <message id="ql_err_calib_save_unsupported_file_format">
        <source>cannot save calib data using unsupported file format: </source>
        <translation>невозможно сохранить калибровку в неподдерживаемом формате файла: </translation>
    </message>
    <message id="ql_err_calib_too_many_points">
        <source>wrong points count. This calib file cannot be loaded:
File points: %1
Maximum points: %2</source>
        <translation>неверное число точек. Этот файл калибровки не может быть загружен:
Точек в файле: %1
Наибольшее число точек: %2</translation>
    </message>
    <message id="ql_err_calib_unsafe_device_id">
        <source>device ID cannot name a directory for calibration files: </source>
        <translation>ID устройства нельзя использовать как имя папки для файлов калибровки: </translation>
    </message>
    <message id="ql_err_calib_wrong_device">
        <source>given calibration file cannot be loaded because it was saved for another device (device ID mismatch):
Device ID: %1
File device ID: %2</source>
        <translation>файл калибровки не может быть загружен, так как он сохранён для другого устройства (ID устройства не совпадает):
ID устройства: %1
ID устройства в файле: %2</translation>
    </message>
    <message id="ql_err_calib_wrong_format">
        <source>wrong file format. This calib file cannot be loaded:
Target format: %1
File format: %2</source>
        <translation>неверный формат файла. Этот файл калибровки не может быть загружен:
Ожидаемый формат: %1
Формат файла: %2</translation>
    </message>
    <message id="ql_err_calib_wrong_module">
        <source>wrong file module. This calib file cannot be loaded:
Target module: %1
File module: %2</source>
        <translation>неверный модуль файла. Этот файл калибровки не может быть загружен:
Ожидаемый модуль: %1
Модуль файла: %2</translation>
    </message>
    <message id="ql_err_cant_request_os_open_appdata_folder">
        <source>Can't request OS to open application data directory.
Please, try to browse following path manually: </source>
        <translation>Не удалось попросить систему открыть папку данных приложения.
Пожалуйста, откройте этот путь вручную: </translation>
    </message>
    <message id="ql_err_cant_request_os_open_calib_standards_file">
        <source>Can't request OS to open calib standards file.
Please, try to browse following path manually: </source>
        <translation>Не удалось попросить ОС открыть файл калибровочного набора.
Пожалуйста, откройте следующий путь вручную: </translation>
    </message>
    <message id="ql_err_cant_request_os_open_calib_standards_folder">
        <source>Can't request OS to open calib standards directory.
Please, try to browse following path manually: </source>
        <translation>Не удалось попросить ОС открыть папку калибровочных наборов.
Пожалуйста, откройте следующий путь вручную: </translation>
    </message>
    <message id="ql_err_cant_write_default_settings">
        <source>default settings cannot be written</source>
        <translation>настройки по умолчанию не могут быть записаны</translation>
    </message>
    <message id="ql_err_cant_write_settings">
        <source>settings cannot be written</source>
        <translation>настройки не могут быть записаны</translation>
    </message>
    <message id="ql_err_chart_type_bad">
        <source>chart type is not set</source>
        <translation>тип графика не задан</translation>
    </message>
    <message id="ql_err_critical_title">
        <source>Critical error</source>
        <translation>Критическая ошибка</translation>
    </message>
    <message id="ql_err_device_empty_calib_slot">
        <source>tried to request nonexistent calibration from slot: %1. Falling back to factory calibration.</source>
        <translation>попытка запросить несуществующую калибровку из ячейки: %1. Используется заводская калибровка.</translation>
    </message>
    <message id="ql_err_device_unusable_calib_slot">
        <source>calibration slot %1 holds no usable standards (its writing may have been cut). Falling back to factory calibration.</source>
        <translation>ячейка калибровки %1 не содержит пригодных мер (возможно, её запись была прервана). Используется заводская калибровка.</translation>
    </message>
    <message id="ql_err_enter_bad_freq">
        <source>entered mark's target value in wrong format</source>
        <translation>значение маркера введено в неверном формате</translation>
    </message>
    <message id="ql_err_failed_manager_init">
        <source>failed to init: %1.
Please, contact support.</source>
        <translation>не удалось инициализировать: %1.
Пожалуйста, обратитесь в поддержку.</translation>
    </message>
    <message id="ql_err_fatal_title">
        <source>Fatal error</source>
        <translation>Фатальная ошибка</translation>
    </message>
    <message id="ql_err_load_settings_file_module_mismatch">
        <source>you were trying to load settings of another app module. You must load settings of the same app module.
Current app module: %1
Loaded app module: %2</source>
        <translation>вы пытались загрузить настройки другого модуля программы. Загружать можно только настройки того же модуля.
Текущий модуль: %1
Загружаемый модуль: %2</translation>
    </message>
    <message id="ql_err_load_settings_upgrade_module_mismatch">
        <source>you were trying to upgrade settings of another app module. You must load settings of the same app module</source>
        <translation>вы пытались обновить настройки другого модуля приложения. Необходимо загружать настройки того же модуля приложения</translation>
    </message>
    <message id="ql_err_log_cant_create_file">
        <source>failed to create log file at: </source>
        <translation>не удалось создать файл журнала: </translation>
    </message>
    <message id="ql_err_missing_translation_file">
        <source>missing translation file for language: </source>
        <translation>отсутствует файл перевода для языка: </translation>
    </message>
    <message id="ql_err_screenshot_failed">
        <source>failed to save a screenshot at path: </source>
        <translation>не удалось сохранить снимок экрана по пути: </translation>
    </message>
    <message id="ql_err_server_lost_connection">
        <source>Lost internet connection</source>
        <translation>Потеряно подключение к интернету</translation>
    </message>
    <message id="ql_err_server_no_firmware_image">
        <source>no usable firmware image</source>
        <translation>нет пригодного образа прошивки</translation>
    </message>
    <message id="ql_err_server_reply">
        <source>server has encountered an error: %1.
Please, try again later.</source>
        <translation>на сервере произошла ошибка: %1.
Пожалуйста, повторите попытку позже.</translation>
    </message>
    <message id="ql_err_server_request_timeout">
        <source>Server reply timeout</source>
        <translation>Превышено время ожидания ответа сервера</translation>
    </message>
    <message id="ql_err_settings_cant_create_dirs">
        <source>failed to create dirs used to save profiles at: %1.
Please, check this directory and try again.</source>
        <translation>не удалось создать каталоги для хранения профилей: %1.
Пожалуйста, проверьте этот каталог и попробуйте снова.</translation>
    </message>
    <message id="ql_err_settings_cant_load_manually">
        <source>given file cannot be loaded manually: </source>
        <translation>этот файл нельзя загрузить вручную: </translation>
    </message>
    <message id="ql_err_settings_cant_rewrite_current">
        <source>you were trying to rewrite 'current' preset, which is forbidden.
Please, try again and choose different name of the file.</source>
        <translation>вы пытались перезаписать профиль 'current', это запрещено.
Пожалуйста, попробуйте снова и выберите другое имя файла.</translation>
    </message>
    <message id="ql_err_settings_cant_rewrite_default">
        <source>you were trying to rewrite 'default' preset, which is forbidden.
Please, try again and choose different name of the file.</source>
        <translation>вы пытались перезаписать профиль 'default', это запрещено.
Пожалуйста, попробуйте снова и выберите другое имя файла.</translation>
    </message>
    <message id="ql_err_settings_custom_files_not_allowed">
        <source>you cannot set profile to use some custom file for its internal use: %1.
Please, contact support.</source>
        <translation>профиль не может использовать для своих нужд произвольный файл: %1.
Пожалуйста, обратитесь в службу поддержки.</translation>
    </message>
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
    <message id="ql_err_tr_files_lost">
        <source>translation files cannot be found. Generally it means application is 'broken'.
Please, try to reinstall it and try again.</source>
        <translation>файлы переводов не найдены. Как правило, это означает, что приложение «повреждено».
Пожалуйста, переустановите его и попробуйте снова.</translation>
    </message>
    <message id="ql_err_trace_cant_create_dirs">
        <source>failed to create dirs used to save traces at: </source>
        <translation>не удалось создать каталоги для хранения трасс: </translation>
    </message>
    <message id="ql_err_trace_cant_create_file">
        <source>failed to create trace file at: %1.
Please, check its path and try again.</source>
        <translation>не удалось создать файл трассы: %1.
Пожалуйста, проверьте путь и попробуйте снова.</translation>
    </message>
    <message id="ql_err_trace_cant_open_file">
        <source>cannot open given file to load trace data: %1.
Please, check its path and try again.</source>
        <translation>не удалось открыть файл для загрузки трассы: %1.
Пожалуйста, проверьте путь и попробуйте снова.</translation>
    </message>
    <message id="ql_err_trace_cut_short">
        <source>trace file is cut short: %1.
It holds %2 of the %3 points its header counts.
Please, check the file and try again.</source>
        <translation>файл трассы обрезан: %1.
В нём %2 из %3 точек, указанных в заголовке.
Пожалуйста, проверьте файл и попробуйте снова.</translation>
    </message>
    <message id="ql_err_trace_file_missing">
        <source>trace file no longer exists: %1.</source>
        <translation>файл трассы больше не существует: %1.</translation>
    </message>
    <message id="ql_err_trace_file_too_large">
        <source>trace file is too large: %1.
A trace file holds at most %2 bytes.</source>
        <translation>файл трассы слишком велик: %1.
Файл трассы занимает не более %2 байт.</translation>
    </message>
    <message id="ql_err_trace_header_damaged">
        <source>trace file header is damaged: %1.
Its start and stop must be numbers and its points count from 0 to %2.
Please, check the file and try again.</source>
        <translation>заголовок файла трассы повреждён: %1.
Начало и конец должны быть числами, а число точек — от 0 до %2.
Пожалуйста, проверьте файл и попробуйте снова.</translation>
    </message>
    <message id="ql_err_trace_no_points">
        <source>no trace points found in file: %1.
Please, check the file and try again.</source>
        <translation>в файле не найдено ни одной точки трассы: %1.
Пожалуйста, проверьте файл и попробуйте снова.</translation>
    </message>
    <message id="ql_err_trace_open_unsupported_file_format">
        <source>cannot load trace using unsupported file format: </source>
        <translation>невозможно загрузить трассу из файла неподдерживаемого формата: </translation>
    </message>
    <message id="ql_err_trace_restore_failed">
        <source>some trace files listed in the profile were not loaded:</source>
        <translation>некоторые файлы трасс из профиля не загружены:</translation>
    </message>
    <message id="ql_err_trace_save_bandwidth_index">
        <source>trace is not saved: bandwidth %1 is not among the %2 bandwidths the device reported.
Please, choose a bandwidth and save again.</source>
        <translation>трасса не сохранена: полосы %1 нет среди %2 полос, о которых сообщил прибор.
Пожалуйста, выберите полосу и сохраните снова.</translation>
    </message>
    <message id="ql_err_trace_save_bandwidth_invalid">
        <source>trace is not saved: the device's bandwidth %1 Hz cannot be written to a trace file.</source>
        <translation>трасса не сохранена: полосу прибора %1 Гц нельзя записать в файл трассы.</translation>
    </message>
    <message id="ql_err_trace_save_no_bandwidths">
        <source>trace is not saved: the device has reported no bandwidths.</source>
        <translation>трасса не сохранена: прибор не сообщил свои полосы.</translation>
    </message>
    <message id="ql_err_trace_save_no_channel_points">
        <source>trace is not saved: it holds no %1 points, which a file of this kind needs: %2.
Please, sweep %1 or save under the suffix of the channel that was swept.</source>
        <translation>трасса не сохранена: в ней нет точек %1, без которых файл этого вида не записать: %2.
Пожалуйста, измерьте %1 или сохраните с расширением измеренного канала.</translation>
    </message>
    <message id="ql_err_trace_save_no_points">
        <source>trace is not saved: it holds no points yet: %1.
Please, sweep first and try again.</source>
        <translation>трасса не сохранена: в ней ещё нет точек: %1.
Пожалуйста, сначала выполните сканирование и попробуйте снова.</translation>
    </message>
    <message id="ql_err_trace_save_no_scan_range">
        <source>trace is not saved: there is no scan range to take it from.</source>
        <translation>трасса не сохранена: нет диапазона сканирования, из которого её взять.</translation>
    </message>
    <message id="ql_err_trace_save_unsupported_file_format">
        <source>cannot save trace data using unsupported file format: </source>
        <translation>невозможно сохранить трассу в файл неподдерживаемого формата: </translation>
    </message>
    <message id="ql_err_trace_too_many_points">
        <source>trace file holds more than %2 points: %1.
A trace holds at most %2 points.</source>
        <translation>файл трассы содержит больше %2 точек: %1.
Трасса содержит не более %2 точек.</translation>
    </message>
    <message id="ql_err_warning_title">
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message id="ql_khm_power_axis_max">
        <source>Power max (dBm):</source>
        <translation>Мощность макс. (дБм):</translation>
    </message>
    <message id="ql_khm_power_axis_min">
        <source>Power min (dBm):</source>
        <translation>Мощность мин. (дБм):</translation>
    </message>
    <message id="ql_log_file_filters">
        <source>All files (*);;Log file (*.log)</source>
        <translation>Все файлы (*);;Файл журнала (*.log)</translation>
    </message>
    <message id="ql_log_save_dialog_title">
        <source>Save log file</source>
        <translation>Сохранить файл журнала</translation>
    </message>
    <message id="ql_mark_adm_b">
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message id="ql_mark_adm_g">
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message id="ql_mark_cap_c">
        <source>C:</source>
        <translation>C:</translation>
    </message>
    <message id="ql_mark_group_delay">
        <source>GD:</source>
        <translation>ГВЗ:</translation>
    </message>
    <message id="ql_mark_imp_r">
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message id="ql_mark_imp_x">
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message id="ql_mark_ind_l">
        <source>L:</source>
        <translation>L:</translation>
    </message>
    <message id="ql_mark_inf">
        <source>Inf.</source>
        <translation>Inf.</translation>
    </message>
    <message id="ql_mark_lmag">
        <source>LMg:</source>
        <translation>Лог. маг.:</translation>
    </message>
    <message id="ql_mark_loss">
        <source>Loss:</source>
        <translation>Потери:</translation>
    </message>
    <message id="ql_mark_mag">
        <source>Mg:</source>
        <translation>Маг.:</translation>
    </message>
    <message id="ql_mark_no_data">
        <source>No data.</source>
        <translation>Нет данных.</translation>
    </message>
    <message id="ql_mark_ph">
        <source>Ph:</source>
        <translation>Фаза:</translation>
    </message>
    <message id="ql_mark_resistance_short">
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message id="ql_mark_swr">
        <source>SWR:</source>
        <translation>КСВ:</translation>
    </message>
    <message id="ql_mark_type_admit">
        <source>Adm. G[mS], B[mS]
L[nH] / C[pF]</source>
        <translation>Пров. G[мСм], B[мСм]
L[нГн] / C[пФ]</translation>
    </message>
    <message id="ql_mark_type_dtf_peak">
        <source>DTF Peak</source>
        <translation>Пик DTF</translation>
    </message>
    <message id="ql_mark_type_dtf_point">
        <source>DTF Point</source>
        <translation>Точка DTF</translation>
    </message>
    <message id="ql_mark_type_imped">
        <source>Imp. R[Ohm], X[Ohm]
L[nH] / C[pF]</source>
        <translation>Имп. R[Ом], X[Ом]
L[нГн] / C[пФ]</translation>
    </message>
    <message id="ql_mark_type_lmag">
        <source>Log. Mag[dB], Phase[°]</source>
        <translation>Лог. ампл.[дБ], фаза[°]</translation>
    </message>
    <message id="ql_mark_type_loss">
        <source>Loss (trace)</source>
        <translation>Потери (трасса)</translation>
    </message>
    <message id="ql_mark_type_mag">
        <source>Mag, Phase[°]</source>
        <translation>Ампл., фаза[°]</translation>
    </message>
    <message id="ql_mark_type_max_value">
        <source>Max.</source>
        <translation>Макс.</translation>
    </message>
    <message id="ql_mark_type_min_value">
        <source>Min.</source>
        <translation>Мин.</translation>
    </message>
    <message id="ql_mark_type_re_im">
        <source>Re, Im</source>
        <translation>Re, Im</translation>
    </message>
    <message id="ql_mark_type_swr">
        <source>SWR</source>
        <translation>КСВ</translation>
    </message>
    <message id="ql_mark_type_trace">
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message id="ql_marktoolbox_btn_remove_title">
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message id="ql_marktoolbox_color_label_default">
        <source>Default</source>
        <translation>Обычный</translation>
    </message>
    <message id="ql_marktoolbox_color_label_selected">
        <source>Selected</source>
        <translation>Выделенный</translation>
    </message>
    <message id="ql_marktoolbox_colors_reset">
        <source>Reset color</source>
        <translation>Сбросить цвет</translation>
    </message>
    <message id="ql_marktoolbox_colors_title">
        <source>Colors</source>
        <translation>Цвет:</translation>
    </message>
    <message id="ql_marktoolbox_is_mark_chained">
        <source>Coupled</source>
        <translation>Связанный</translation>
    </message>
    <message id="ql_marktoolbox_is_mark_delta">
        <source>Delta</source>
        <translation>Дельта</translation>
    </message>
    <message id="ql_marktoolbox_is_mark_ref">
        <source>Reference</source>
        <translation>Опорный</translation>
    </message>
    <message id="ql_marktoolbox_pick_color_default">
        <source>Pick default color</source>
        <translation>Выбрать обычный цвет</translation>
    </message>
    <message id="ql_marktoolbox_pick_color_selected">
        <source>Pick selected color</source>
        <translation>Выбрать цвет выделения</translation>
    </message>
    <message id="ql_menu_device_connect_tt">
        <source>Open device connection settings</source>
        <translation>Открыть настройки подключения прибора</translation>
    </message>
    <message id="ql_menu_do_screenshot_tt">
        <source>Do a screenshot</source>
        <translation>Сделать снимок экрана</translation>
    </message>
    <message id="ql_menu_scan_pause_tt">
        <source>Toggle scan/pause</source>
        <translation>Сканирование/пауза</translation>
    </message>
    <message id="ql_menu_show_tt">
        <source>Toggle show/hide menu</source>
        <translation>Показать/скрыть меню</translation>
    </message>
    <message id="ql_pabout_about_qt">
        <source>About Qt</source>
        <translation>О Qt</translation>
    </message>
    <message id="ql_pabout_appversion_title">
        <source>App version: </source>
        <translation>Версия программы: </translation>
    </message>
    <message id="ql_pabout_icons_credit">
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Icons: &lt;a href="https://tessaly.example/icons"&gt;&lt;span style=" text-decoration: underline;"&gt;tessaly.example/icons&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Иконки: &lt;a href="https://tessaly.example/icons"&gt;&lt;span style=" text-decoration: underline;"&gt;tessaly.example/icons&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message id="ql_pabout_send_bugreport">
        <source> Send bug report</source>
        <translation> Отправить отчёт об ошибке</translation>
    </message>
    <message id="ql_pabout_support_title">
        <source>Support: </source>
        <translation>Поддержка: </translation>
    </message>
    <message id="ql_pcalib_btn_create_standards">
        <source> Create
 calibration
 kit file</source>
        <translation> Создать
 набор
 калибровки</translation>
    </message>
    <message id="ql_pcalib_btn_download">
        <source>Get calibration
data</source>
        <translation>Получить
калибровку</translation>
    </message>
    <message id="ql_pcalib_btn_load">
        <source> Load calib
 from file</source>
        <translation> Загрузить
 из файла</translation>
    </message>
    <message id="ql_pcalib_btn_open_standards_dir">
        <source> Open
 calibration
 kit directory</source>
        <translation> Открыть
 папку
 наборов</translation>
    </message>
    <message id="ql_pcalib_btn_remove_all">
        <source>Remove all</source>
        <translation>Удалить все</translation>
    </message>
    <message id="ql_pcalib_btn_save">
        <source> Save calib
 to file</source>
        <translation> Сохранить
 в файл</translation>
    </message>
    <message id="ql_pcalib_btn_upload">
        <source>Send calibration
data</source>
        <translation>Отправить
калибровку</translation>
    </message>
    <message id="ql_pcalib_calib_device_title">
        <source>Device's calibs</source>
        <translation>Калибровки прибора</translation>
    </message>
    <message id="ql_pcalib_calib_loaded_from">
        <source>Loaded from: </source>
        <translation>Загружено из: </translation>
    </message>
    <message id="ql_pcalib_calib_slot">
        <source>Preset #</source>
        <translation>Ячейка №</translation>
    </message>
    <message id="ql_pcalib_comb_standards_disabled">
        <source>disabled</source>
        <translation>отключено</translation>
    </message>
    <message id="ql_pcalib_kit_file">
        <source>Kit file: </source>
        <translation>Файл набора: </translation>
    </message>
    <message id="ql_pcalib_label_select_standards_file">
        <source>Select file: </source>
        <translation>Выбор файла: </translation>
    </message>
    <message id="ql_pcalib_load">
        <source>Load</source>
        <translation>Нагрузка</translation>
    </message>
    <message id="ql_pcalib_open">
        <source>Open</source>
        <translation>Холостой ход</translation>
    </message>
    <message id="ql_pcalib_short">
        <source>Short</source>
        <translation>Короткое замыкание</translation>
    </message>
    <message id="ql_pcalib_through">
        <source>Through</source>
        <translation>Проход</translation>
    </message>
    <message id="ql_pcsan_bw">
        <source>BW:</source>
        <translation>Полоса:</translation>
    </message>
    <message id="ql_pcsan_cw_mode">
        <source>Continuous wave generation</source>
        <translation>Генерация непрерывной волны</translation>
    </message>
    <message id="ql_pcsan_cw_mode_enabled">
        <source>Enabled</source>
        <translation>Вкл.</translation>
    </message>
    <message id="ql_pcsan_cw_mode_value">
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message id="ql_pcsan_el_delay_enabled">
        <source>Enabled</source>
        <translation>Вкл.</translation>
    </message>
    <message id="ql_pcsan_el_delay_title">
        <source>Electrical delay</source>
        <translation>Электрическая задержка</translation>
    </message>
    <message id="ql_pcsan_el_delay_value">
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message id="ql_pcsan_ref_resist">
        <source>Reference resistance</source>
        <translation>Опорное сопротивление</translation>
    </message>
    <message id="ql_pcsan_ref_resist_enabled">
        <source>Enabled</source>
        <translation>Вкл.</translation>
    </message>
    <message id="ql_pcsan_ref_resist_value">
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message id="ql_pcsan_rfi">
        <source>RF
input:</source>
        <translation>ВЧ
вход:</translation>
    </message>
    <message id="ql_pcsan_scan_mode">
        <source>Scan
mode:</source>
        <translation>Режим
сканирования:</translation>
    </message>
    <message id="ql_pcsan_scan_mode_precision">
        <source>Precision</source>
        <translation>Точность</translation>
    </message>
    <message id="ql_pcsan_scan_mode_speed">
        <source>Speed</source>
        <translation>Скорость</translation>
    </message>
    <message id="ql_pcsan_time_avg">
        <source>Time average</source>
        <translation>Усреднение по времени</translation>
    </message>
    <message id="ql_pcsan_time_avg_enabled">
        <source>Enabled</source>
        <translation>Вкл.</translation>
    </message>
    <message id="ql_pcsan_time_avg_value">
        <source>Window: </source>
        <translation>Окно: </translation>
    </message>
    <message id="ql_pctrace_trace_holder_aver10">
        <source>Average 10</source>
        <translation>Среднее 10</translation>
    </message>
    <message id="ql_pctrace_trace_holder_aver20">
        <source>Average 20</source>
        <translation>Среднее 20</translation>
    </message>
    <message id="ql_pctrace_trace_holder_aver5">
        <source>Average 5</source>
        <translation>Среднее 5</translation>
    </message>
    <message id="ql_pctrace_trace_holder_max">
        <source>Maximum</source>
        <translation>Максимум</translation>
    </message>
    <message id="ql_pctrace_trace_holder_min">
        <source>Minimum</source>
        <translation>Минимум</translation>
    </message>
    <message id="ql_pctrace_trace_holder_off">
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message id="ql_pfqt_settings">
        <source>VNA-FQ_TEST Settings</source>
        <translation>Настройки VNA-FQ_TEST</translation>
    </message>
    <message id="ql_pfqt_settings_btn_end_lower">
        <source> End drawing
lower curve</source>
        <translation> Закончить рисовать
нижнюю кривую</translation>
    </message>
    <message id="ql_pfqt_settings_btn_end_upper">
        <source> Start drawing
upper curve</source>
        <translation> Начать рисовать
верхнюю кривую</translation>
    </message>
    <message id="ql_pfqt_settings_btn_start_lower">
        <source> Start drawing
lower curve</source>
        <translation> Начать рисовать
нижнюю кривую</translation>
    </message>
    <message id="ql_pfqt_settings_btn_start_upper">
        <source> End drawing
upper curve</source>
        <translation> Закончить рисовать
верхнюю кривую</translation>
    </message>
    <message id="ql_pgcalib_calib_load_file_filters">
        <source>All files (*);;Calibration data (*.cbinx *.cbin)</source>
        <translation>Все файлы (*);;Калибровочные данные (*.cbinx *.cbin)</translation>
    </message>
    <message id="ql_pgcalib_calib_save_file_filters">
        <source>All files (*);;Calibration data (*.cbinx)</source>
        <translation>Все файлы (*);;Калибровочные данные (*.cbinx)</translation>
    </message>
    <message id="ql_pgcalib_calib_standards_file_filters">
        <source>Calib kit (*.yaml)</source>
        <translation>Калибровочный набор (*.yaml)</translation>
    </message>
    <message id="ql_pgcalib_create_standards_dialog_title">
        <source>Create new calib kit file</source>
        <translation>Создать файл калибровочного набора</translation>
    </message>
    <message id="ql_pgcalib_load_dialog_title">
        <source>Load calibration file for this device</source>
        <translation>Загрузить файл калибровки для этого устройства</translation>
    </message>
    <message id="ql_pgcalib_no_calib_presets">
        <source>presets are disabled</source>
        <translation>слоты отключены</translation>
    </message>
    <message id="ql_pgcalib_save_dialog_title">
        <source>Save calibration file for this device</source>
        <translation>Сохранить файл калибровки для этого устройства</translation>
    </message>
    <message id="ql_pgcalib_slot_read_cut">
        <source>Reading calibration slot #%1 was cut: the connection to the instrument was lost. Nothing of it is used.</source>
        <translation>Чтение ячейки калибровки #%1 прервано: связь с прибором потеряна. Из неё ничего не используется.</translation>
    </message>
    <message id="ql_pgcalib_slot_read_failed">
        <source>slot #%1 unreadable, factory calibration in use</source>
        <translation>слот #%1 не прочитан, заводская калибровка</translation>
    </message>
    <message id="ql_pgcalib_slot_read_failed_none_used">
        <source>slot #%1 unreadable, no calibration in use</source>
        <translation>слот #%1 не прочитан, калибровка не используется</translation>
    </message>
    <message id="ql_pgcalib_slot_write_cut">
        <source>Writing calibration slot #%1 was cut: the connection to the instrument was lost. The slot is only partly written; write it again before using it.</source>
        <translation>Запись ячейки калибровки #%1 прервана: связь с прибором потеряна. Ячейка записана лишь частично; запишите её снова, прежде чем использовать.</translation>
    </message>
    <message id="ql_pgcalib_step_abandoned">
        <source>The measurement of %1 was abandoned: %2. Nothing of it was stored; measure it again.</source>
        <translation>Измерение «%1» прервано: %2. Из него ничего не сохранено; измерьте меру снова.</translation>
    </message>
    <message id="ql_pgcalib_step_dropped">
        <source>“%1” was not done: %2.
Please, do it again.</source>
        <translation>Действие «%1» не выполнено: %2.
Пожалуйста, выполните его снова.</translation>
    </message>
    <message id="ql_pgcalib_step_remove_standard">
        <source>Remove %1</source>
        <translation>Удалить „%1“</translation>
    </message>
    <message id="ql_pgcharts_dtf_center">
        <source>Center: </source>
        <translation>Центр: </translation>
    </message>
    <message id="ql_pgcharts_dtf_domain">
        <source>Domain: </source>
        <translation>Область: </translation>
    </message>
    <message id="ql_pgcharts_dtf_span">
        <source>Span: </source>
        <translation>Ширина: </translation>
    </message>
    <message id="ql_pgcharts_dtf_start">
        <source>Start: </source>
        <translation>Начало: </translation>
    </message>
    <message id="ql_pgcharts_dtf_stop">
        <source>Stop: </source>
        <translation>Конец: </translation>
    </message>
    <message id="ql_pgcharts_dtf_title">
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message id="ql_pgcharts_dtf_vf">
        <source>VF: </source>
        <translation>КУ: </translation>
    </message>
    <message id="ql_pgcharts_loss_length">
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message id="ql_pgcharts_loss_type">
        <source>Type: </source>
        <translation>Тип: </translation>
    </message>
    <message id="ql_pgcharts_no_settings">
        <source>No settings available.</source>
        <translation>Нет настроек для этого графика.</translation>
    </message>
    <message id="ql_pgcharts_pggrid_ref_level">
        <source>Ref level: </source>
        <translation>Опорный уровень: </translation>
    </message>
    <message id="ql_pgcharts_pggrid_step_title">
        <source>Grid step</source>
        <translation>Шаг сетки</translation>
    </message>
    <message id="ql_pgcharts_pggrid_step_value">
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message id="ql_pgcharts_switch_action">
        <source>Switch to </source>
        <translation>Переключить на </translation>
    </message>
    <message id="ql_pgcharts_swr_enabled">
        <source>Enabled</source>
        <translation>Включено</translation>
    </message>
    <message id="ql_pgcharts_swr_title">
        <source>SWR limit line</source>
        <translation>Линия предела КСВ</translation>
    </message>
    <message id="ql_pgcharts_swr_value">
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message id="ql_pgcharts_swr_zoom_factor_title">
        <source>Zoom factor</source>
        <translation>Коэффициент масштаба</translation>
    </message>
    <message id="ql_pgcharts_swr_zoom_factor_value">
        <source>Value: </source>
        <translation>Значение: </translation>
    </message>
    <message id="ql_pgdevice_erasing_firmware_message">
        <source>Device is erasing current firmware. Please, wait until this process finishes.</source>
        <translation>Прибор стирает текущую прошивку. Пожалуйста, дождитесь окончания.</translation>
    </message>
    <message id="ql_pgdevice_erasing_firmware_title">
        <source>Notification: erasing current firmware</source>
        <translation>Уведомление: стирание текущей прошивки</translation>
    </message>
    <message id="ql_pgdevice_firmware_binary_missing">
        <source>firmware binary for current device is missing on the server. 
Please, contact support.</source>
        <translation>на сервере нет прошивки для этого прибора. 
Пожалуйста, обратитесь в поддержку.</translation>
    </message>
    <message id="ql_pgdevice_new_update_text">
        <source>Would you like to update your device's firmware now?</source>
        <translation>Обновить прошивку прибора сейчас?</translation>
    </message>
    <message id="ql_pgdevice_new_update_title">
        <source>New firmware version is available</source>
        <translation>Доступна новая версия прошивки</translation>
    </message>
    <message id="ql_pgdevice_no_update_text">
        <source>You have the latest firmware version installed.</source>
        <translation>Установлена последняя версия прошивки.</translation>
    </message>
    <message id="ql_pgdevice_no_update_title">
        <source>Firmware is up-to-date</source>
        <translation>Прошивка актуальна</translation>
    </message>
    <message id="ql_pgdevice_reboot_app_text">
        <source>The device will reboot into 'application' mode.
Please, wait.</source>
        <translation>Прибор перезагрузится в режим 'приложение'.
Пожалуйста, подождите.</translation>
    </message>
    <message id="ql_pgdevice_reboot_app_title">
        <source>Finished updating firmware</source>
        <translation>Обновление прошивки завершено</translation>
    </message>
    <message id="ql_pgdevice_reboot_update_text">
        <source>The device will reboot into 'update' mode in order to proceed.
Please, click 'Ok' and wait.</source>
        <translation>Для продолжения прибор перезагрузится в режим 'обновление'.
Пожалуйста, нажмите 'Ok' и подождите.</translation>
    </message>
    <message id="ql_pgdevice_reboot_update_title">
        <source>Notification: firmware update</source>
        <translation>Уведомление: обновление прошивки</translation>
    </message>
    <message id="ql_pgdevice_update_failed_text">
        <source>Update process was interrupted.
Please, check your connection and try again.</source>
        <translation>Обновление прервано.
Пожалуйста, проверьте подключение и попробуйте снова.</translation>
    </message>
    <message id="ql_pgdevice_update_failed_title">
        <source>Firmware update failed</source>
        <translation>Не удалось обновить прошивку</translation>
    </message>
    <message id="ql_pgdevice_update_not_confirmed_text">
        <source>The instrument did not come back with the new firmware version.
Please, check it and start the update again.</source>
        <translation>Прибор не вернулся с новой версией прошивки.
Пожалуйста, проверьте его и запустите обновление снова.</translation>
    </message>
    <message id="ql_pgdevice_update_server_failed_text">
        <source>The firmware could not be fetched from the update server: %1.
The instrument waits in its bootloader. Please, check your connection and start the update again.</source>
        <translation>Не удалось получить прошивку с сервера обновлений: %1.
Прибор ожидает в режиме загрузчика. Пожалуйста, проверьте соединение и запустите обновление снова.</translation>
    </message>
    <message id="ql_pgdevice_updating">
        <source>Updating..</source>
        <translation>Обновление..</translation>
    </message>
    <message id="ql_pgen_do_through">
        <source>Through</source>
        <translation>Проход</translation>
    </message>
    <message id="ql_pgen_mode_disabled">
        <source>Disabled</source>
        <translation>Отключён</translation>
    </message>
    <message id="ql_pgen_mode_point">
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message id="ql_pgen_mode_s21">
        <source>S21</source>
        <translation>S21</translation>
    </message>
    <message id="ql_pgen_mode_title">
        <source>Mode: </source>
        <translation>Режим: </translation>
    </message>
    <message id="ql_pgen_rfo_title">
        <source>Output power: </source>
        <translation>Выходная мощность: </translation>
    </message>
    <message id="ql_pgen_target_freq_title">
        <source>Frequency: </source>
        <translation>Частота: </translation>
    </message>
    <message id="ql_pgen_through_abandoned">
        <source>Through calibration stopped: %1</source>
        <translation>Калибровка проходом прервана: %1</translation>
    </message>
    <message id="ql_pgen_through_dropped">
        <source>Through calibration removed: %1</source>
        <translation>Калибровка проходом удалена: %1</translation>
    </message>
    <message id="ql_pgen_through_why_link">
        <source>the connection was lost.</source>
        <translation>соединение потеряно.</translation>
    </message>
    <message id="ql_pgen_through_why_mode">
        <source>the generator mode changed.</source>
        <translation>изменился режим генератора.</translation>
    </message>
    <message id="ql_pgen_through_why_output">
        <source>the output power changed.</source>
        <translation>изменилась выходная мощность.</translation>
    </message>
    <message id="ql_pgen_through_why_range">
        <source>the scan range changed.</source>
        <translation>изменился диапазон сканирования.</translation>
    </message>
    <message id="ql_pgsettings_cant_save_preset">
        <source>preset cannot be saved to: %1.
Please, check target location</source>
        <translation>не удалось сохранить пресет в: %1.
Пожалуйста, проверьте путь</translation>
    </message>
    <message id="ql_pgsettings_load_dialog_title">
        <source>Load preset file</source>
        <translation>Загрузить файл пресета</translation>
    </message>
    <message id="ql_pgsettings_preset_file_filters">
        <source>All files (*);;Preset file (*.yaml)</source>
        <translation>Все файлы (*);;Файл пресета (*.yaml)</translation>
    </message>
    <message id="ql_pgsettings_save_dialog_title">
        <source>Save preset file</source>
        <translation>Сохранить файл пресета</translation>
    </message>
    <message id="ql_pgtrace_load_dialog_title">
        <source>Load trace file</source>
        <translation>Загрузить файл трассы</translation>
    </message>
    <message id="ql_pgtrace_save_dialog_title">
        <source>Save trace file</source>
        <translation>Сохранить файл трассы</translation>
    </message>
    <message id="ql_pgtrace_trace_jnx_file_filters">
        <source>All files (*);;S11 text file (*.s1p)</source>
        <translation>Все файлы (*);;Текстовый файл S11 (*.s1p)</translation>
    </message>
    <message id="ql_pgtrace_trace_khm_file_filters">
        <source>All files (*);;S11 text file (*.s1p);;S21-only text file (*.s21p);;S21 text file (*.s2p)</source>
        <translation>Все файлы (*);;Текстовый файл S11 (*.s1p);;Текстовый файл только S21 (*.s21p);;Текстовый файл S21 (*.s2p)</translation>
    </message>
    <message id="ql_pgtrace_trace_wbq_file_filters">
        <source>All files (*);;S11 text file (*.s1p);;S21-only text file (*.s21p);;S21 text file (*.s2p)</source>
        <translation>Все файлы (*);;Текстовый файл S11 (*.s1p);;Текстовый файл только S21 (*.s21p);;Текстовый файл S21 (*.s2p)</translation>
    </message>
    <message id="ql_pmain_about">
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message id="ql_pmain_calibration">
        <source>Calibration</source>
        <translation>Калибровка</translation>
    </message>
    <message id="ql_pmain_charts">
        <source>Plots</source>
        <translation>Графики</translation>
    </message>
    <message id="ql_pmain_device">
        <source>Device</source>
        <translation>Прибор</translation>
    </message>
    <message id="ql_pmain_generator">
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message id="ql_pmain_markers">
        <source>Markers</source>
        <translation>Маркеры</translation>
    </message>
    <message id="ql_pmain_scan">
        <source>Scan</source>
        <translation>Сканирование</translation>
    </message>
    <message id="ql_pmain_settings">
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message id="ql_pmain_traces">
        <source>Traces</source>
        <translation>Трассы</translation>
    </message>
    <message id="ql_pmark_add_mark_series_title">
        <source>Series:</source>
        <translation>Серия:</translation>
    </message>
    <message id="ql_pmark_btn_rm_marks">
        <source>Remove markers</source>
        <translation>Удалить все</translation>
    </message>
    <message id="ql_pmark_comb_add_mark_series_main">
        <source>main</source>
        <translation>основная</translation>
    </message>
    <message id="ql_pmark_show_marks">
        <source>Show markers </source>
        <translation>Показать маркеры</translation>
    </message>
    <message id="ql_ppalette_wfall_green">
        <source>Green</source>
        <translation>Зелёная</translation>
    </message>
    <message id="ql_ppalette_wfall_high_contrast">
        <source>High contrast</source>
        <translation>Высокий контраст</translation>
    </message>
    <message id="ql_ppalette_wfall_standard">
        <source>Standard</source>
        <translation>Стандартная</translation>
    </message>
    <message id="ql_pplot_wfall_disabled">
        <source>Disabled</source>
        <translation>Отключён</translation>
    </message>
    <message id="ql_pplot_wfall_enabled">
        <source>Enabled</source>
        <translation>Включён</translation>
    </message>
    <message id="ql_pplots_config">
        <source>Configuration:</source>
        <translation>Конфигурация:</translation>
    </message>
    <message id="ql_pplots_hide_traces">
        <source> Hide all</source>
        <translation> Скрыть все</translation>
    </message>
    <message id="ql_pplots_scan_channel_title">
        <source>Scan channel:</source>
        <translation>Канал сканирования:</translation>
    </message>
    <message id="ql_pplots_show_traces">
        <source> Show all</source>
        <translation> Показать все</translation>
    </message>
    <message id="ql_pplots_traces_title">
        <source>Traces</source>
        <translation>Трассы</translation>
    </message>
    <message id="ql_pplots_type">
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message id="ql_pplots_x_axis_alt_ticks">
        <source>Add X ticks</source>
        <translation>Доп. деления X</translation>
    </message>
    <message id="ql_pplots_y_axis_alt_ticks">
        <source>Add Y ticks</source>
        <translation>Доп. деления Y</translation>
    </message>
    <message id="ql_prendering_mode_wfall_fast">
        <source>High</source>
        <translation>Высокая</translation>
    </message>
    <message id="ql_prendering_mode_wfall_normal">
        <source>Normal</source>
        <translation>Обычная</translation>
    </message>
    <message id="ql_prendering_mode_wfall_very_fast">
        <source>Very high</source>
        <translation>Очень высокая</translation>
    </message>
    <message id="ql_pscale_wfall_20_db">
        <source>20 dB</source>
        <translation>20 дБ</translation>
    </message>
    <message id="ql_pscale_wfall_30_db">
        <source>30 dB</source>
        <translation>30 дБ</translation>
    </message>
    <message id="ql_pscale_wfall_40_db">
        <source>40 dB</source>
        <translation>40 дБ</translation>
    </message>
    <message id="ql_pscale_wfall_50_db">
        <source>50 dB</source>
        <translation>50 дБ</translation>
    </message>
    <message id="ql_pscan_center">
        <source>Center:</source>
        <translation>Центр:</translation>
    </message>
    <message id="ql_pscan_params_indicator_bw">
        <source>BW: </source>
        <translation>ПП: </translation>
    </message>
    <message id="ql_pscan_params_indicator_ed">
        <source>ED</source>
        <translation>ЭЗ</translation>
    </message>
    <message id="ql_pscan_params_indicator_points">
        <source>Points: </source>
        <translation>Точки: </translation>
    </message>
    <message id="ql_pscan_params_indicator_start">
        <source>Start: </source>
        <translation>Старт: </translation>
    </message>
    <message id="ql_pscan_params_indicator_stop">
        <source>Stop: </source>
        <translation>Стоп: </translation>
    </message>
    <message id="ql_pscan_points">
        <source>Points:</source>
        <translation>Точки:</translation>
    </message>
    <message id="ql_pscan_process_indicator_calib">
        <source>Calibrating</source>
        <translation>Калибровка</translation>
    </message>
    <message id="ql_pscan_process_indicator_generator">
        <source>Generator</source>
        <translation>Генератор</translation>
    </message>
    <message id="ql_pscan_process_indicator_idle">
        <source>Idle</source>
        <translation>Ожидание</translation>
    </message>
    <message id="ql_pscan_process_indicator_request_calib">
        <source>Requesting calib</source>
        <translation>Запрос калибровки</translation>
    </message>
    <message id="ql_pscan_process_indicator_scan">
        <source>Scanning</source>
        <translation>Сканирование</translation>
    </message>
    <message id="ql_pscan_process_indicator_send_calib">
        <source>Sending calib</source>
        <translation>Отправка калибровки</translation>
    </message>
    <message id="ql_pscan_span">
        <source>Span:</source>
        <translation>Полоса обзора:</translation>
    </message>
    <message id="ql_pscan_start">
        <source>Start:</source>
        <translation>Начало:</translation>
    </message>
    <message id="ql_pscan_stop">
        <source>Stop:</source>
        <translation>Конец:</translation>
    </message>
    <message id="ql_psettings_btn_load">
        <source> Load from file</source>
        <translation> Загрузить
 из файла</translation>
    </message>
    <message id="ql_psettings_btn_open_appdata">
        <source> Open application
 data directory</source>
        <translation> Папка данных
 программы</translation>
    </message>
    <message id="ql_psettings_btn_open_log">
        <source> Open
 log window</source>
        <translation> Открыть
 окно журнала</translation>
    </message>
    <message id="ql_psettings_btn_save">
        <source> Save to file</source>
        <translation> Сохранить
 в файл</translation>
    </message>
    <message id="ql_psettings_language">
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message id="ql_psettings_preset_title">
        <source>Preset</source>
        <translation>Профиль</translation>
    </message>
    <message id="ql_psettings_theme">
        <source>Theme:</source>
        <translation>Тема:</translation>
    </message>
    <message id="ql_psettings_theme_dark">
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message id="ql_psettings_theme_light">
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message id="ql_psettings_theme_title">
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message id="ql_ptrace_trace_holder_palette">
        <source>Palette:</source>
        <translation>Палитра:</translation>
    </message>
    <message id="ql_ptrace_trace_holder_title">
        <source>Trace</source>
        <translation>Трасса</translation>
    </message>
    <message id="ql_ptraces_btn_load_file">
        <source> Load from file</source>
        <translation> Из файла</translation>
    </message>
    <message id="ql_ptraces_btn_refresh_holder">
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message id="ql_ptraces_btn_rm_traces">
        <source> Remove traces</source>
        <translation> Удалить трассы</translation>
    </message>
    <message id="ql_ptraces_btn_save_file">
        <source> Save to file</source>
        <translation> В файл</translation>
    </message>
    <message id="ql_ptraces_btn_save_file_trace_holder">
        <source>Save to file</source>
        <translation>В файл</translation>
    </message>
    <message id="ql_ptraces_btn_save_memory">
        <source> To memory</source>
        <translation> В память</translation>
    </message>
    <message id="ql_pupdate_actual_version">
        <source>Actual
version:</source>
        <translation>Актуальная
версия:</translation>
    </message>
    <message id="ql_pupdate_btn_check">
        <source> Check for updates</source>
        <translation> Проверить обновления</translation>
    </message>
    <message id="ql_pupdate_btn_update">
        <source> Update firmware</source>
        <translation> Обновить прошивку</translation>
    </message>
    <message id="ql_pupdate_current_version">
        <source>Current
version:</source>
        <translation>Текущая
версия:</translation>
    </message>
    <message id="ql_pupdate_id">
        <source>ID: </source>
        <translation>ID: </translation>
    </message>
    <message id="ql_screenshot_saved">
        <source>Screenshot saved: %1</source>
        <translation>Снимок экрана сохранён: %1</translation>
    </message>
    <message id="ql_tr_language">
        <source>English</source>
        <translation>Русский</translation>
    </message>
    <message id="ql_units_celcius">
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message id="ql_units_decibel">
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message id="ql_units_decibel_milli_watt">
        <source>dBm</source>
        <translation>дБм</translation>
    </message>
    <message id="ql_units_degree">
        <source>°</source>
        <translation>°</translation>
    </message>
    <message id="ql_units_exa">
        <source>E</source>
        <translation>Э</translation>
    </message>
    <message id="ql_units_farad">
        <source>F</source>
        <translation>Ф</translation>
    </message>
    <message id="ql_units_giga">
        <source>G</source>
        <translation>Г</translation>
    </message>
    <message id="ql_units_henry">
        <source>H</source>
        <translation>Гн</translation>
    </message>
    <message id="ql_units_hertz">
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message id="ql_units_kilo">
        <source>k</source>
        <translation>к</translation>
    </message>
    <message id="ql_units_mega">
        <source>M</source>
        <translation>М</translation>
    </message>
    <message id="ql_units_meter">
        <source>m</source>
        <translation>м</translation>
    </message>
    <message id="ql_units_mhz">
        <source>MHz</source>
        <translation>МГц</translation>
    </message>
    <message id="ql_units_micro">
        <source>μ</source>
        <translation>мк</translation>
    </message>
    <message id="ql_units_milli">
        <source>m</source>
        <translation>м</translation>
    </message>
    <message id="ql_units_nano">
        <source>n</source>
        <translation>н</translation>
    </message>
    <message id="ql_units_ohm">
        <source>Ohm</source>
        <translation>Ом</translation>
    </message>
    <message id="ql_units_pascal">
        <source>Pa</source>
        <translation>Па</translation>
    </message>
    <message id="ql_units_peta">
        <source>P</source>
        <translation>П</translation>
    </message>
    <message id="ql_units_pico">
        <source>p</source>
        <translation>п</translation>
    </message>
    <message id="ql_units_picoseconds">
        <source>ps</source>
        <translation>пс</translation>
    </message>
    <message id="ql_units_second">
        <source>s</source>
        <translation>с</translation>
    </message>
    <message id="ql_units_siemens">
        <source>S</source>
        <translation>См</translation>
    </message>
    <message id="ql_units_tera">
        <source>T</source>
        <translation>Т</translation>
    </message>
    <message id="ql_units_volt">
        <source>V</source>
        <translation>В</translation>
    </message>
    <message id="ql_warn_calib_invalid_factory_used">
        <source>The calibration data are not valid: the factory calibration is used instead.</source>
        <translation>Данные калибровки недействительны: вместо них используется заводская калибровка.</translation>
    </message>
    <message id="ql_warn_calib_invalid_none_used">
        <source>The calibration data are not valid and no factory calibration is available: no calibration is in use.</source>
        <translation>Данные калибровки недействительны, а заводской калибровки нет: калибровка не используется.</translation>
    </message>
    <message id="ql_waterfall_palette">
        <source>Palette:</source>
        <translation>Палитра:</translation>
    </message>
    <message id="ql_waterfall_plot">
        <source>Wfall:</source>
        <translation>Водопад:</translation>
    </message>
    <message id="ql_waterfall_rendering_mode">
        <source>Speed:</source>
        <translation>Скорость:</translation>
    </message>
    <message id="ql_waterfall_scale">
        <source>Scale:</source>
        <translation>Шкала:</translation>
    </message>
    <message id="ql_window_na">
        <source>N/A</source>
        <translation>Н/Д</translation>
    </message>
    <message id="ql_window_title">
        <source>Tessaly</source>
        <translation>Tessaly</translation>
    </message>
    <message id="ql_window_title_ver">
        <source>%1 ver. %2</source>
        <translation>%1 вер. %2</translation>
    </message>
</context>
</TS>
