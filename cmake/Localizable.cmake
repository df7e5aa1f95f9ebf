# velmark_localizable(target LOCALE_DIR dir PO_FILES a/fr.po b/zh_CN.po ...):
# compiles each catalogue with msgfmt into dir/<language>/LC_MESSAGES/
# Localizable.mo, the language being the .po file's name, and makes
# `target` build them.
find_package(Gettext REQUIRED)

function(velmark_localizable target)
  cmake_parse_arguments(ARG "" "LOCALE_DIR" "PO_FILES" ${ARGN})
  set(outputs)
  foreach(po ${ARG_PO_FILES})
    get_filename_component(language ${po} NAME_WE)
    set(mo ${ARG_LOCALE_DIR}/${language}/LC_MESSAGES/Localizable.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_LOCALE_DIR}/${language}/LC_MESSAGES
      COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check-format -o ${mo} ${po}
      DEPENDS ${po}
      COMMENT "Compiling the ${language} Localizable catalogue")
    list(APPEND outputs ${mo})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
