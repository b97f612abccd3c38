# Framework libraries compile their files in batches (unity builds) of
# Y_UNITY_LIBRARY_BATCH. A Windows back-end file (whose <windows.h> macros
# rename members in the files after it), a file that opens a namespace for
# the whole file (using namespace), a file with compile options of its own
# and the files listed below, whose file-local helpers share a name with
# another file's of the same library (or, for the text class, the plain and
# SSE vector kernels and the modulator's pages, whose code inlined into or
# beside the other files sets off GCC's false out-of-bounds and loop
# warnings; the AVX and FMA kernels, which include a lanes header under a target
# attribute of their own, so a batch that included it first would drop the
# target), are compiled alone. Y_UNITY_LIBRARIES OFF (the ThreadSanitizer
# preset) compiles every file on its own, which keeps each one compilable
# alone.
option(Y_UNITY_LIBRARIES "Compile the framework libraries' files in batches" ON)
set(Y_UNITY_LIBRARY_BATCH 16)
set(Y_UNITY_LIBRARY_OWN_FILES
  framework/controls/YControlXmlLoader.cpp
  framework/controls/YLayoutSideBase.cpp
  framework/core/YString.cpp
  framework/dialogs/YFileOperations.cpp
  framework/dsp/YEnvelope.cpp
  framework/dsp/YEnvelopeComputerBuild.cpp
  framework/dsp/YFFTKernelsAVX.cpp
  framework/dsp/YFFTKernelsAVX512.cpp
  framework/dsp/YFFTKernelsFMA.cpp
  framework/dsp/YFFTKernelsPlain.cpp
  framework/dsp/YFFTKernelsSSE2.cpp
  framework/dsp/YPitchFFTPeak.cpp
  framework/dsp/YSaturatorAVX.cpp
  framework/dsp/YSignalGeneratorTables.cpp
  framework/dsp/YSpectralAnalyzerAdvanced.cpp
  framework/dsp/YSpectralAnalyzerSettings.cpp
  framework/dsp/YSpectralBlockProcessor.cpp
  framework/dsp/YVectorKernelsPlain.cpp
  framework/dsp/YVectorKernelsSSE.cpp
  framework/editors/YEnvelopeGraphEditing.cpp
  framework/editors/YEnvelopeStorage.cpp
  framework/editors/YSpectralAnalyzerEditor.cpp
  framework/editors/YSpectrumGraph.cpp
  framework/graphics/YBitmapTGA.cpp
  framework/graphics/YDrawerToYBitmap.cpp
  framework/graphics/YTextLayout.cpp
  framework/io/YStream.cpp
  framework/plugin/YAudioEffectPluginSettings.cpp
  framework/plugin/YAudioEffectPluginToAudioPluginAdapter.cpp
  framework/plugin/YAudioPluginAutomation.cpp
  framework/plugin/YMIDIController.cpp
  framework/plugin/YModulator.cpp
  framework/plugin/YMultiParameter.cpp
  framework/plugin/YPlugin.cpp
  framework/shell/YModulatorEditorPages.cpp
  framework/shell/YModulatorPanel.cpp
  framework/shell/YPresetManager.cpp
  framework/styles/YTexturedStylePackages.cpp
  framework/widgets/YEdit.cpp
  framework/widgets/YEditLines.cpp
  framework/widgets/YTabSet.cpp
)

# y_library_unity(TARGET SOURCES...): batches TARGET's SOURCES unless the
# rules above say not.
function(y_library_unity target)
  if(NOT Y_UNITY_LIBRARIES)
    return()
  endif()
  y_unity_batches(${target} ${Y_UNITY_LIBRARY_BATCH})
  list(TRANSFORM Y_UNITY_LIBRARY_OWN_FILES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE listed)
  set(alone)
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} opens REGEX "^using namespace" LIMIT_COUNT 1)
    if(f MATCHES "/win32/" OR opens OR f IN_LIST listed)
      list(APPEND alone ${f})
    endif()
  endforeach()
  if(alone)
    set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
