<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QObject</name>
    <message id="ql_axis_title_angle">
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message id="ql_axis_title_distance">
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message id="ql_axis_title_frequency">
        <source>Frequency</source>
        <translation>Frequency</translation>
    </message>
    <message id="ql_axis_title_height">
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message id="ql_axis_title_level">
        <source>Level</source>
        <translation>Level</translation>
    </message>
    <message id="ql_axis_title_log_magnitude">
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message id="ql_axis_title_magnitude">
        <source>Magnitude</source>
        <translation>Magnitude</translation>
    </message>
    <message id="ql_axis_title_pressure">
        <source>Pressure</source>
        <translation>Pressure</translation>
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
        <translation>SWR</translation>
    </message>
    <message id="ql_axis_title_temperature">
        <source>Temperature</source>
        <translation>Temperature</translation>
    </message>
    <message id="ql_axis_title_time">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="ql_axis_title_voltage">
        <source>Voltage</source>
        <translation>Voltage</translation>
    </message>
    <message id="ql_calib_loaded_none">
        <source>none</source>
        <translation>none</translation>
    </message>
    <message id="ql_calib_loaded_slot">
        <source>slot #</source>
        <translation>slot #</translation>
    </message>
    <message id="ql_chart_type_dtf">
        <source>DTF</source>
        <translation>DTF</translation>
    </message>
    <message id="ql_chart_type_group_delay">
        <source>Group delay</source>
        <translation>Group delay</translation>
    </message>
    <message id="ql_chart_type_imp_abs">
        <source>Imp</source>
        <translation>Imp</translation>
    </message>
    <message id="ql_chart_type_imp_im">
        <source>Im Imp</source>
        <translation>Im Imp</translation>
    </message>
    <message id="ql_chart_type_imp_re">
        <source>Re Imp</source>
        <translation>Re Imp</translation>
    </message>
    <message id="ql_chart_type_lin_mag">
        <source>Lin. mag.</source>
        <translation>Lin. mag.</translation>
    </message>
    <message id="ql_chart_type_log_mag">
        <source>Log. mag.</source>
        <translation>Log. mag.</translation>
    </message>
    <message id="ql_chart_type_loss">
        <source>Loss</source>
        <translation>Loss</translation>
    </message>
    <message id="ql_chart_type_phase">
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message id="ql_chart_type_polar">
        <source>Polar</source>
        <translation>Polar</translation>
    </message>
    <message id="ql_chart_type_smith">
        <source>Smith</source>
        <translation>Smith</translation>
    </message>
    <message id="ql_chart_type_swr">
        <source>SWR</source>
        <translation>SWR</translation>
    </message>
    <message id="ql_chart_type_unwrap_phase">
        <source>Unwrap. phase</source>
        <translation>Unwrap. phase</translation>
    </message>
    <message id="ql_complex_imag">
        <source>Im:</source>
        <translation>Im:</translation>
    </message>
    <message id="ql_complex_real">
        <source>Re:</source>
        <translation>Re:</translation>
    </message>
    <message id="ql_device_firmware_version_update_required">
        <source>firmware version of connected device is lower than the minimum required one for its module to run properly.
Please, update firmware version of this device.</source>
        <translation>firmware version of connected device is lower than the minimum required one for its module to run properly.
Please, update firmware version of this device.</translation>
    </message>
    <message id="ql_device_startup_missing_firmware_version">
        <source>failed to get firmware version of current device. It'll be disconnected.</source>
        <translation>failed to get firmware version of current device. It'll be disconnected.</translation>
    </message>
    <message id="ql_device_startup_missing_id">
        <source>failed to get ID of current device. It'll be disconnected.</source>
        <translation>failed to get ID of current device. It'll be disconnected.</translation>
    </message>
    <message id="ql_device_startup_missing_type_or_state">
        <source>failed to get type or state of current device. It'll be disconnected.</source>
        <translation>failed to get type or state of current device. It'll be disconnected.</translation>
    </message>
    <message id="ql_device_state_bootloader">
        <source>Bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message id="ql_device_state_mainapp">
        <source>Main app</source>
        <translation>Main app</translation>
    </message>
    <message id="ql_device_state_undef">
        <source>Undefined</source>
        <translation>Undefined</translation>
    </message>
    <message id="ql_dtf_distance">
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message id="ql_dtf_time">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="ql_err_autoreconnect_cannot_init">
        <source>can't init auto-reconnect: last used device ID is undefined.
Please, connect it manually later</source>
        <translation>can't init auto-reconnect: last used device ID is undefined.
Please, connect it manually later</translation>
    </message>
    <message id="ql_err_autoreconnect_failed">
        <source>couldn't auto-reconnect to device.
Please, connect it manually later.</source>
        <translation>couldn't auto-reconnect to device.
Please, connect it manually later.</translation>
    </message>
    <message id="ql_err_calib_cant_create_device_dir">
        <source>failed to create dir used to store calibration files for this device at: </source>
        <translation>failed to create dir used to store calibration files for this device at: </translation>
    </message>
    <message id="ql_err_calib_cant_create_dirs">
        <source>failed to create dir used to store calibration files at: </source>
        <translation>failed to create dir used to store calibration files at: </translation>
    </message>
    <message id="ql_err_calib_cant_create_file">
        <source>failed to create calib file at: %1.
Please, check its path and try again.</source>
        <translation>failed to create calib file at: %1.
Please, check its path and try again.</translation>
    </message>
    <message id="ql_err_calib_cant_create_standards_dirs">
        <source>failed to create dir used to store calibration kit files at: </source>
        <translation>failed to create dir used to store calibration kit files at: </translation>
    </message>
    <message id="ql_err_calib_cant_create_table_file">
        <source>failed to load calib table file at: </source>
        <translation>failed to load calib table file at: </translation>
    </message>
    <message id="ql_err_calib_cant_open_file">
        <source>cannot open given file to load calibration data: %1.
Please, check its path and try again.</source>
        <translation>cannot open given file to load calibration data: %1.
Please, check its path and try again.</translation>
    </message>
    <message id="ql_err_calib_file_too_large">
        <source>calib file is too large: %1.
A calib file holds at most %2 bytes.</source>
        <translation>calib file is too large: %1.
A calib file holds at most %2 bytes.</translation>
    </message>
    <message id="ql_err_calib_file_truncated">
        <source>calib file ends before all of its data. This calib file cannot be loaded.</source>
        <translation>calib file ends before all of its data. This calib file cannot be loaded.</translation>
    </message>
    <message id="ql_err_calib_open_unsupported_file_format">
        <source>cannot load calib data using unsupported file format: </source>
        <translation>cannot load calib data using unsupported file format: </translation>
    </message>
    <message id="ql_err_calib_save_unsupported_file_format">
        <source>cannot save calib data using unsupported file format: </source>
        <translation>cannot save calib data using unsupported file format: </translation>
    </message>
    <message id="ql_err_calib_too_many_points">
        <source>wrong points count. This calib file cannot be loaded:
File points: %1
Maximum points: %2</source>
        <translation>wrong points count. This calib file cannot be loaded:
File points: %1
Maximum points: %2</translation>
    </message>
    <message id="ql_err_calib_unsafe_device_id">
        <source>device ID cannot name a directory for calibration files: </source>
        <translation>device ID cannot name a directory for calibration files: </translation>
    </message>
    <message id="ql_err_calib_wrong_device">
        <source>given calibration file cannot be loaded because it was saved for another device (device ID mismatch):
Device ID: %1
File device ID: %2</source>
        <translation>given calibration file cannot be loaded because it was saved for another device (device ID mismatch):
Device ID: %1
File device ID: %2</translation>
    </message>
    <message id="ql_err_calib_wrong_format">
        <source>wrong file format. This calib file cannot be loaded:
Target format: %1
File format: %2</source>
        <translation>wrong file format. This calib file cannot be loaded:
Target format: %1
File format: %2</translation>
    </message>
    <message id="ql_err_calib_wrong_module">
        <source>wrong file module. This calib file cannot be loaded:
Target module: %1
File module: %2</source>
        <translation>wrong file module. This calib file cannot be loaded:
Target module: %1
File module: %2</translation>
    </message>
    <message id="ql_err_cant_write_default_settings">
        <source>default settings cannot be written</source>
        <translation>default settings cannot be written</translation>
    </message>
    <message id="ql_err_cant_write_settings">
        <source>settings cannot be written</source>
        <translation>settings cannot be written</translation>
    </message>
    <message id="ql_err_chart_type_bad">
        <source>chart type is not set</source>
        <translation>chart type is not set</translation>
    </message>
    <message id="ql_err_critical_title">
        <source>Critical error</source>
        <translation>Critical error</translation>
    </message>
    <message id="ql_err_device_empty_calib_slot">
        <source>tried to request nonexistent calibration from slot: %1. Falling back to factory calibration..</source>
        <translation>tried to request nonexistent calibration from slot: %1. Falling back to factory calibration..</translation>
    </message>
    <message id="ql_err_failed_manager_init">
        <source>failed to init: %1.
Please, contact support.</source>
        <translation>failed to init: %1.
Please, contact support.</translation>
    </message>
    <message id="ql_err_fatal_title">
        <source>Fatal error</source>
        <translation>Fatal error</translation>
    </message>
    <message id="ql_err_load_settings_file_module_mismatch">
        <source>you were trying to load settings of another app module. You must load settings of the same app module.
Current app module: %1
Loaded app module: %2</source>
        <translation>you were trying to load settings of another app module. You must load settings of the same app module.
Current app module: %1
Loaded app module: %2</translation>
    </message>
    <message id="ql_err_load_settings_upgrade_module_mismatch">
        <source>you were trying to upgrade settings of another app module. You must load settings of the same app module</source>
        <translation>you were trying to upgrade settings of another app module. You must load settings of the same app module</translation>
    </message>
    <message id="ql_err_missing_translation_file">
        <source>missing translation file for language: </source>
        <translation>missing translation file for language: </translation>
    </message>
    <message id="ql_err_server_lost_connection">
        <source>Lost internet connection</source>
        <translation>Lost internet connection</translation>
    </message>
    <message id="ql_err_server_reply">
        <source>server has encountered an error: %1.
Please, try again later.</source>
        <translation>server has encountered an error: %1.
Please, try again later.</translation>
    </message>
    <message id="ql_err_server_request_timeout">
        <source>Server reply timeout</source>
        <translation>Server reply timeout</translation>
    </message>
    <message id="ql_err_settings_cant_create_dirs">
        <source>failed to create dirs used to save profiles at: %1.
Please, check this directory and try again.</source>
        <translation>failed to create dirs used to save profiles at: %1.
Please, check this directory and try again.</translation>
    </message>
    <message id="ql_err_settings_cant_load_manually">
        <source>given file cannot be loaded manually: </source>
        <translation>given file cannot be loaded manually: </translation>
    </message>
    <message id="ql_err_settings_cant_rewrite_current">
        <source>you were trying to rewrite 'current' preset, which is forbidden.
Please, try again and choose different name of the file.</source>
        <translation>you were trying to rewrite 'current' preset, which is forbidden.
Please, try again and choose different name of the file.</translation>
    </message>
    <message id="ql_err_settings_cant_rewrite_default">
        <source>you were trying to rewrite 'default' preset, which is forbidden.
Please, try again and choose different name of the file.</source>
        <translation>you were trying to rewrite 'default' preset, which is forbidden.
Please, try again and choose different name of the file.</translation>
    </message>
    <message id="ql_err_settings_custom_files_not_allowed">
        <source>you cannot set profile to use some custom file for its internal use: %1.
Please, contact support.</source>
        <translation>you cannot set profile to use some custom file for its internal use: %1.
Please, contact support.</translation>
    </message>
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
    <message id="ql_err_tr_files_lost">
        <source>translation files cannot be found. Generally it means application is 'broken'.
Please, try to reinstall it and try again.</source>
        <translation>translation files cannot be found. Generally it means application is 'broken'.
Please, try to reinstall it and try again.</translation>
    </message>
    <message id="ql_err_trace_cant_create_dirs">
        <source>failed to create dirs used to save traces at: </source>
        <translation>failed to create dirs used to save traces at: </translation>
    </message>
    <message id="ql_err_trace_cant_create_file">
        <source>failed to create trace file at: %1.
Please, check its path and try again.</source>
        <translation>failed to create trace file at: %1.
Please, check its path and try again.</translation>
    </message>
    <message id="ql_err_trace_cant_open_file">
        <source>cannot open given file to load trace data: %1.
Please, check its path and try again.</source>
        <translation>cannot open given file to load trace data: %1.
Please, check its path and try again.</translation>
    </message>
    <message id="ql_err_trace_file_too_large">
        <source>trace file is too large: %1.
A trace file holds at most %2 bytes.</source>
        <translation>trace file is too large: %1.
A trace file holds at most %2 bytes.</translation>
    </message>
    <message id="ql_err_trace_no_points">
        <source>no trace points found in file: %1.
Please, check the file and try again.</source>
        <translation>no trace points found in file: %1.
Please, check the file and try again.</translation>
    </message>
    <message id="ql_err_trace_open_unsupported_file_format">
        <source>cannot load trace using unsupported file format: </source>
        <translation>cannot load trace using unsupported file format: </translation>
    </message>
    <message id="ql_err_trace_save_unsupported_file_format">
        <source>cannot save trace data using unsupported file format: </source>
        <translation>cannot save trace data using unsupported file format: </translation>
    </message>
    <message id="ql_err_trace_too_many_points">
        <source>trace file holds more than %2 points: %1.
A trace holds at most %2 points.</source>
        <translation>trace file holds more than %2 points: %1.
A trace holds at most %2 points.</translation>
    </message>
    <message id="ql_err_warning_title">
        <source>Warning</source>
        <translation>Warning</translation>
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
        <translation>GD:</translation>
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
        <translation>LMg:</translation>
    </message>
    <message id="ql_mark_loss">
        <source>Loss:</source>
        <translation>Loss:</translation>
    </message>
    <message id="ql_mark_mag">
        <source>Mg:</source>
        <translation>Mg:</translation>
    </message>
    <message id="ql_mark_no_data">
        <source>No data.</source>
        <translation>No data.</translation>
    </message>
    <message id="ql_mark_ph">
        <source>Ph:</source>
        <translation>Ph:</translation>
    </message>
    <message id="ql_mark_resistance_short">
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message id="ql_mark_swr">
        <source>SWR:</source>
        <translation>SWR:</translation>
    </message>
    <message id="ql_mark_type_admit">
        <source>Adm. G[mS], B[mS]
L[nH] / C[pF]</source>
        <translation>Adm. G[mS], B[mS]
L[nH] / C[pF]</translation>
    </message>
    <message id="ql_mark_type_dtf_peak">
        <source>DTF Peak</source>
        <translation>DTF Peak</translation>
    </message>
    <message id="ql_mark_type_dtf_point">
        <source>DTF Point</source>
        <translation>DTF Point</translation>
    </message>
    <message id="ql_mark_type_imped">
        <source>Imp. R[Ohm], X[Ohm]
L[nH] / C[pF]</source>
        <translation>Imp. R[Ohm], X[Ohm]
L[nH] / C[pF]</translation>
    </message>
    <message id="ql_mark_type_lmag">
        <source>Log. Mag[dB], Phase[°]</source>
        <translation>Log. Mag[dB], Phase[°]</translation>
    </message>
    <message id="ql_mark_type_loss">
        <source>Loss (trace)</source>
        <translation>Loss (trace)</translation>
    </message>
    <message id="ql_mark_type_mag">
        <source>Mag, Phase[°]</source>
        <translation>Mag, Phase[°]</translation>
    </message>
    <message id="ql_mark_type_max_value">
        <source>Max.</source>
        <translation>Max.</translation>
    </message>
    <message id="ql_mark_type_min_value">
        <source>Min.</source>
        <translation>Min.</translation>
    </message>
    <message id="ql_mark_type_re_im">
        <source>Re, Im</source>
        <translation>Re, Im</translation>
    </message>
    <message id="ql_mark_type_swr">
        <source>SWR</source>
        <translation>SWR</translation>
    </message>
    <message id="ql_mark_type_trace">
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message id="ql_marktoolbox_btn_remove_title">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="ql_marktoolbox_color_label_default">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="ql_marktoolbox_color_label_selected">
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
    <message id="ql_marktoolbox_colors_reset">
        <source>Reset color</source>
        <translation>Reset color</translation>
    </message>
    <message id="ql_marktoolbox_colors_title">
        <source>Colors</source>
        <translation>Colors</translation>
    </message>
    <message id="ql_marktoolbox_is_mark_chained">
        <source>Coupled</source>
        <translation>Coupled</translation>
    </message>
    <message id="ql_marktoolbox_is_mark_delta">
        <source>Delta</source>
        <translation>Delta</translation>
    </message>
    <message id="ql_marktoolbox_is_mark_ref">
        <source>Reference</source>
        <translation>Reference</translation>
    </message>
    <message id="ql_marktoolbox_pick_color_default">
        <source>Pick default color</source>
        <translation>Pick default color</translation>
    </message>
    <message id="ql_marktoolbox_pick_color_selected">
        <source>Pick selected color</source>
        <translation>Pick selected color</translation>
    </message>
    <message id="ql_pmark_add_mark_series_title">
        <source>Series:</source>
        <translation>Series:</translation>
    </message>
    <message id="ql_pmark_comb_add_mark_series_main">
        <source>main</source>
        <translation>main</translation>
    </message>
    <message id="ql_tr_language">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="ql_units_celcius">
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message id="ql_units_decibel">
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message id="ql_units_decibel_milli_watt">
        <source>dBm</source>
        <translation>dBm</translation>
    </message>
    <message id="ql_units_degree">
        <source>°</source>
        <translation>°</translation>
    </message>
    <message id="ql_units_exa">
        <source>E</source>
        <translation>E</translation>
    </message>
    <message id="ql_units_farad">
        <source>F</source>
        <translation>F</translation>
    </message>
    <message id="ql_units_giga">
        <source>G</source>
        <translation>G</translation>
    </message>
    <message id="ql_units_henry">
        <source>H</source>
        <translation>H</translation>
    </message>
    <message id="ql_units_hertz">
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message id="ql_units_kilo">
        <source>k</source>
        <translation>k</translation>
    </message>
    <message id="ql_units_mega">
        <source>M</source>
        <translation>M</translation>
    </message>
    <message id="ql_units_meter">
        <source>m</source>
        <translation>m</translation>
    </message>
    <message id="ql_units_micro">
        <source>μ</source>
        <translation>μ</translation>
    </message>
    <message id="ql_units_milli">
        <source>m</source>
        <translation>m</translation>
    </message>
    <message id="ql_units_nano">
        <source>n</source>
        <translation>n</translation>
    </message>
    <message id="ql_units_ohm">
        <source>Ohm</source>
        <translation>Ohm</translation>
    </message>
    <message id="ql_units_pascal">
        <source>Pa</source>
        <translation>Pa</translation>
    </message>
    <message id="ql_units_peta">
        <source>P</source>
        <translation>P</translation>
    </message>
    <message id="ql_units_pico">
        <source>p</source>
        <translation>p</translation>
    </message>
    <message id="ql_units_second">
        <source>s</source>
        <translation>s</translation>
    </message>
    <message id="ql_units_siemens">
        <source>S</source>
        <translation>S</translation>
    </message>
    <message id="ql_units_tera">
        <source>T</source>
        <translation>T</translation>
    </message>
    <message id="ql_units_volt">
        <source>V</source>
        <translation>V</translation>
    </message>
    <message id="ql_warn_calib_invalid_factory_used">
        <source>The calibration data are not valid: the factory calibration is used instead.</source>
        <translation>The calibration data are not valid: the factory calibration is used instead.</translation>
    </message>
</context>
</TS>
