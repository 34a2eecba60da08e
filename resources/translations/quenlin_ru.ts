<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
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
    <message id="ql_calib_loaded_none">
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message id="ql_calib_loaded_slot">
        <source>slot #</source>
        <translation>слот №</translation>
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
        <source>tried to request nonexistent calibration from slot: %1. Falling back to factory calibration..</source>
        <translation>попытка запросить несуществующую калибровку из ячейки: %1. Используется заводская калибровка..</translation>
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
    <message id="ql_err_missing_translation_file">
        <source>missing translation file for language: </source>
        <translation>отсутствует файл перевода для языка: </translation>
    </message>
    <message id="ql_err_server_lost_connection">
        <source>Lost internet connection</source>
        <translation>Потеряно подключение к интернету</translation>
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
    <message id="ql_err_trace_file_too_large">
        <source>trace file is too large: %1.
A trace file holds at most %2 bytes.</source>
        <translation>файл трассы слишком велик: %1.
Файл трассы занимает не более %2 байт.</translation>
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
    <message id="ql_pmark_add_mark_series_title">
        <source>Series:</source>
        <translation>Серия:</translation>
    </message>
    <message id="ql_pmark_comb_add_mark_series_main">
        <source>main</source>
        <translation>основная</translation>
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
</context>
</TS>
