# The check that keeps a library free of Qt: nothing it links, directly or
# through another library, is a Qt library, whatever the spelling.

# tarn_is_qt_link(<link> <out>): TRUE in <out> when one link item names a Qt
# library: an imported target (Qt6::Core, Qt::Widgets, Qt5::Gui), a plain
# library name (Qt6Core, Qt5Widgets), a linker flag (-lQt6Core) or a file
# (/usr/lib/x86_64-linux-gnu/libQt6Core.so.6), also inside a generator
# expression ($<LINK_ONLY:Qt6::Core>).
function(tarn_is_qt_link link out)
  if(link MATCHES "(^|[^A-Za-z0-9_])(-l|lib)?Qt[0-9]*(::|[A-Z])")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# tarn_find_qt_link(<root> <out>): "<target> links <item>" in <out> for the
# first Qt link among what <root> links, directly or through the libraries
# it links (the private ones of a static library included), by library,
# by link option (-lQt6Core) or through an imported target whose file is a
# Qt library; empty when there is none.
function(tarn_find_qt_link root out)
  set(pending ${root})
  set(seen "")
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST seen OR NOT TARGET ${target})
      continue()
    endif()
    list(APPEND seen ${target})
    set(links "")
    set(properties LINK_LIBRARIES INTERFACE_LINK_LIBRARIES LINK_OPTIONS INTERFACE_LINK_OPTIONS)
    # The file of an imported library, in every configuration.
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
      if(NOT configs)
        set(configs "")
      endif()
      list(APPEND properties IMPORTED_LOCATION IMPORTED_IMPLIB)
      foreach(config IN LISTS configs)
        string(TOUPPER "${config}" config)
        list(APPEND properties IMPORTED_LOCATION_${config} IMPORTED_IMPLIB_${config})
      endforeach()
    endif()
    foreach(property IN LISTS properties)
      get_target_property(items ${target} ${property})
      if(items)
        list(APPEND links ${items})
      endif()
    endforeach()
    foreach(link IN LISTS links)
      tarn_is_qt_link("${link}" qt)
      if(qt)
        set(${out} "${target} links ${link}" PARENT_SCOPE)
        return()
      endif()
      # A static library passes its private links on as $<LINK_ONLY:...>.
      if(link MATCHES "^\\$<LINK_ONLY:(.+)>$")
        set(link "${CMAKE_MATCH_1}")
      endif()
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# tarn_check_no_qt(<root>...): stops the configuration when one of the roots
# uses Qt.
function(tarn_check_no_qt)
  foreach(root IN LISTS ARGV)
    tarn_find_qt_link(${root} found)
    if(found)
      message(FATAL_ERROR "${root} must not use Qt, but ${found}")
    endif()
  endforeach()
endfunction()
