# Stages the shipped data: cmake -DSOURCE_DIR=<repository> -DDEST=<folder> -P StageData.cmake
# Copies only what changed, so a build that changed nothing touches nothing.

function(stage_file source destination)
  get_filename_component(folder ${destination} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${destination})
endfunction()

function(stage_text text destination)
  if(EXISTS ${destination})
    file(READ ${destination} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  get_filename_component(folder ${destination} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${destination} "${text}")
endfunction()

file(GLOB_RECURSE shipped RELATIVE ${SOURCE_DIR}/share/kova ${SOURCE_DIR}/share/kova/*)
foreach(name IN LISTS shipped)
  stage_file(${SOURCE_DIR}/share/kova/${name} ${DEST}/${name})
endforeach()

# The unit table the program's unit conversion reads.
foreach(name Units.ini Units.ftmp)
  stage_file(${SOURCE_DIR}/units/System/${name} ${DEST}/System/${name})
endforeach()

# The sample studies as group documents: location "Sample", one folder per study.
file(GLOB fields ${SOURCE_DIR}/examples/field/*.kvf)
foreach(input IN LISTS fields)
  get_filename_component(name ${input} NAME_WE)
  stage_file(${input} ${DEST}/Field/Sample/${name}/${name}.kvf)
endforeach()
# The pond names its field-to-pond files beside a "field" folder; in the data
# root they lie in the field studies' own folders.
file(GLOB ponds ${SOURCE_DIR}/examples/pond/*.pnd)
foreach(input IN LISTS ponds)
  get_filename_component(name ${input} NAME_WE)
  file(READ ${input} text)
  string(REGEX REPLACE "\\.\\.\\\\field\\\\([A-Za-z0-9_-]+)\\.fpin"
         "..\\\\..\\\\..\\\\Field\\\\Sample\\\\\\1\\\\\\1.fpin" text "${text}")
  stage_text("${text}" ${DEST}/Pond/Sample/${name}/${name}.pnd)
endforeach()
# The sample pond's project beside it: its field files are named from the data root.
file(GLOB projects ${SOURCE_DIR}/examples/pond/*.kpp)
foreach(project IN LISTS projects)
  get_filename_component(name ${project} NAME_WE)
  stage_file(${project} ${DEST}/Pond/Sample/${name}/${name}.kpp)
endforeach()

# The sample weather documents, each in its type's folder of the file types file;
# the climate file links the others by paths below the data root.
file(GLOB weather ${SOURCE_DIR}/examples/field/weather/*)
foreach(input IN LISTS weather)
  get_filename_component(name ${input} NAME)
  get_filename_component(extension ${input} LAST_EXT)
  if(extension STREQUAL ".kcd")
    set(folder "Climate Data")
  elseif(extension STREQUAL ".ked")
    set(folder "Evaporation Defaults")
  elseif(extension STREQUAL ".kcl")
    set(folder "Climate")
  else()
    continue()
  endif()
  stage_file(${input} "${DEST}/${folder}/${name}")
endforeach()
# The sample soils, in the "Soil" folder of the file types file.
file(GLOB soils ${SOURCE_DIR}/examples/field/soil/*.ksl)
foreach(input IN LISTS soils)
  get_filename_component(name ${input} NAME)
  stage_file(${input} "${DEST}/Soil/${name}")
endforeach()

# The sample crop and management documents; the management files link the crop
# files by paths below the data root.
file(GLOB crops ${SOURCE_DIR}/examples/field/crop/*.kcr)
foreach(input IN LISTS crops)
  get_filename_component(name ${input} NAME)
  stage_file(${input} "${DEST}/Crop/${name}")
endforeach()
file(GLOB managements ${SOURCE_DIR}/examples/field/management/*.kmg)
foreach(input IN LISTS managements)
  get_filename_component(name ${input} NAME)
  stage_file(${input} "${DEST}/Management/${name}")
endforeach()
# The sample field projects beside the sample studies' input files: they link the
# sample climate, management and soil documents above by paths below the data root.
file(GLOB fieldProjects ${SOURCE_DIR}/examples/field/*.kfp)
foreach(project IN LISTS fieldProjects)
  get_filename_component(name ${project} NAME_WE)
  stage_file(${project} ${DEST}/Field/Sample/${name}/${name}.kfp)
endforeach()
