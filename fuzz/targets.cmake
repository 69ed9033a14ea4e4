# The fuzz targets and the libraries each needs beyond the fuzz support (shared by the fuzz
# build and the corpus replay of the test suite).
set(korva_fuzz_targets config_fuzz storage_fuzz help_window_fuzz help_source_fuzz print_form_fuzz
    program_fuzz json_import_fuzz data_file_read_fuzz help_source_read_fuzz form_source_fuzz
    korvaweb_request_fuzz)
set(korva_fuzz_libs_json_import_fuzz korva_formats korva_json_oracle)
set(korva_fuzz_libs_korvaweb_request_fuzz korvaweb_server)
