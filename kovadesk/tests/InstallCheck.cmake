# Installs the build into a scratch prefix and checks that the program, the
# model runners and the soil properties tool, the data, the desktop entry, the document types and the icon are where the
# desktop looks for them:
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -P InstallCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(path
    bin/kovadesk
    bin/cropsim-run
    bin/marshsim-run
    bin/soil-properties
    share/applications/kovadesk.desktop
    share/mime/packages/kovadesk-mime.xml
    share/icons/hicolor/scalable/apps/kovadesk.svg
    share/kova/System/KOVAIni.ftmp
    share/kova/System/Users.ftmp
    share/kova/System/Files.ftmp
    share/kova/System/Files.ini
    share/kova/System/GenericFields.ftmp
    share/kova/System/GraphExtraFields.ini
    share/kova/System/ClimateDataExtraFields.ini
    share/kova/System/Nutrient.ini
    share/kova/System/Units.ini
    share/kova/System/GraphOptions.ftmp
    share/kova/System/Graph/Field.kgo
    share/kova/System/Graph/Pond.kgo
    share/kova/System/Graph/FieldGraph.ftmp
    share/kova/System/Graph/PondGraph.ftmp
    share/kova/ContactInfo.ini
    share/kova/ContactInfo.ftmp
    share/kova/Field/Sample/sandy-loam/sandy-loam.kvf
    share/kova/Pond/Sample/farm-pond/farm-pond.pnd)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/kovadesk.desktop entry)
if(NOT entry MATCHES "\nExec=kovadesk %f\n" OR NOT entry MATCHES "MimeType=application/x-kova-field-project;")
  message(FATAL_ERROR "the desktop entry does not open documents")
endif()
# The installed program finds its data beside it and fills a data root from it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_STATE_HOME=${PREFIX}/state
                        XDG_CONFIG_HOME=${PREFIX}/config
                        timeout 3 ${PREFIX}/bin/kovadesk --data-root ${PREFIX}/root --no-splash
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT EXISTS ${PREFIX}/root/System/Files.ini OR NOT EXISTS ${PREFIX}/root/Field/Sample/sandy-loam/sandy-loam.kvf)
  message(FATAL_ERROR "the installed program did not fill its data root")
endif()
file(REMOVE_RECURSE ${PREFIX})
