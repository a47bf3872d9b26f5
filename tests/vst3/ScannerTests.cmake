# A real host's look at the bundle: Ardour's VST 3 scanner must list it as an
# instrument. The scanner cannot load a sanitizer build (its runtime must
# come first), and the test skips where Ardour is not installed.
get_property(QUOR_VST3_BUNDLE GLOBAL PROPERTY QUOR_VST3_BUNDLE)
set(QUOR_ARDOUR_VST3_SCANNER /usr/lib/ardour7/ardour-vst3-scanner
    CACHE FILEPATH "Ardour's VST 3 scanner, for the integration test")
if(QUOR_SANITIZE STREQUAL "")
    add_test(NAME ArdourVst3Scanner
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/ArdourVst3ScanTest.sh
                     ${QUOR_ARDOUR_VST3_SCANNER} ${QUOR_VST3_BUNDLE})
    set_tests_properties(ArdourVst3Scanner PROPERTIES SKIP_RETURN_CODE 77)
endif()
