# Test programs compile their files in batches (unity builds), which roughly
# halves their compile time. A file whose file-local helpers share a name
# with another file's, that opens an interface namespace for the whole file
# (using namespace), or that includes <windows.h> (whose macros rename
# members in the files after it) is compiled on its own; so are the
# programs listed whole. Y_UNITY_TESTS OFF (the ThreadSanitizer preset)
# compiles every test file on its own, which keeps each one compilable alone.
option(Y_UNITY_TESTS "Compile the test programs' files in batches" ON)
set(Y_UNITY_TEST_BATCH 16)
set(Y_UNITY_TEST_OWN_FILES
  tests/framework/core/YCharFilterTest.cpp
  tests/framework/core/YDateTimeTest.cpp
  tests/framework/core/YEncodingTest.cpp
  tests/framework/core/YFileSystemTest.cpp
  tests/framework/core/YFormatTest.cpp
  tests/framework/core/YListTest.cpp
  tests/framework/core/YLoadedLibraryTest.cpp
  tests/framework/core/YLockTest.cpp
  tests/framework/core/YStringTest.cpp
  tests/framework/core/YStringUtilitiesTest.cpp
  tests/framework/core/YThreadTest.cpp
  tests/framework/core/YTranslateTest.cpp
  tests/framework/core/YValueTextTest.cpp
  tests/framework/dsp/YEnvelopeTest.cpp
  tests/framework/editors/YSpectrumGraphTest.cpp
  tests/framework/graphics/YImageFuzzTest.cpp
  tests/framework/graphics/YImageLoadTest.cpp
  tests/framework/plugin/Vst2AbiTest.cpp
  tests/framework/plugin/Vst3AbiTest.cpp
  tests/framework/plugin/Vst3ControllerValuesTest.cpp
  tests/framework/plugin/YAudioPluginVST3AdapterTest.cpp
  tests/framework/plugin/YAudioPluginVSTAdapterTest.cpp
  tests/framework/plugin/YModulatorTest.cpp
  tests/framework/plugin/YPluginEditorTest.cpp
  tests/framework/plugin/abi/YAbiGainVst2.cpp
  tests/framework/plugin/abi/YAbiGainVst3.cpp
  tests/framework/plugin/effect/win32/YTestEffectDllMain.cpp
  tests/framework/plugin/win32/YPluginEditorMSWindowsTest.cpp
  tests/framework/shell/headless/YNativeInputHeadless.cpp
  tests/framework/shell/win32/YNativeInputWin32.cpp
  tests/framework/shell/win32/YPresetFilesWin32Test.cpp
  tests/installer/YSetupWizardTest.cpp
  tests/installer/win32/YSetupProgramTest.cpp
  tests/installer/win32/roles/YSetupRolesProgramTest.cpp
  tests/installer/win32/roles/YSetupTestKey.cpp
  tests/installer/win32/wizard/YSetupWizardProgramTest.cpp
  tests/plugins/quindle/QuindleFramedEditorTest.cpp
  tests/plugins/quindle/QuindleHostTest.cpp
  tests/plugins/quindle/QuindleProcessingTest.cpp
  tests/plugins/quindle/QuindleStateTest.cpp
  tests/plugins/threads/HostThreadsTest.cpp
  tests/smoke/win32/YSmokeLibrary.cpp
  tests/smoke/win32/YSmokeLoader.cpp
  tests/tools/yhost/YHostPictureTest.cpp
  tests/tools/yhost/YHostWavTest.cpp
  tests/tools/yhost/YTestEffectEditorHostTest.cpp
  tests/tools/yhost/YTestEffectHostTest.cpp
)
# Programs whose shared test headers define the same helper differently, and
# on Windows the shell's, whose shared test headers include <windows.h>.
set(Y_UNITY_TEST_OWN_PROGRAMS OrvaineTests QuindleTests)
if(WIN32)
  list(APPEND Y_UNITY_TEST_OWN_PROGRAMS YShellTests)
endif()

# y_test_unity(TARGET): batches TARGET's files unless the lists above say not.
function(y_test_unity target)
  if(NOT Y_UNITY_TESTS OR target IN_LIST Y_UNITY_TEST_OWN_PROGRAMS)
    return()
  endif()
  y_unity_batches(${target} ${Y_UNITY_TEST_BATCH})
  list(TRANSFORM Y_UNITY_TEST_OWN_FILES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE own)
  set_source_files_properties(${own} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
