# The rooms of the tree and what each may include: the one table that the
# include check (tests/framework/RoomIncludes.cmake), the link check at
# configure time (ostrel2_check_room_links) and the README's layout table
# (printed by `cmake -P cmake/RoomsTable.cmake`) all come from.
#
# A room is a folder, or a group of files named in room_of below. What it may
# use: other rooms (a name ending in "/" stands for every room under it), and
# the outside headers Qt (<Q...>), xcb (<xcb/...>). A room always uses itself
# and the C++ library.

set(OSTREL2_ROOMS
  base framework/core framework/raster framework/windows framework/platform/xcb framework/platform/wayland framework/gdi
  framework/dialogs framework/docview framework/app
  link sim res dialogs view app)

set(OSTREL2_ROOM_HOLDS_base "what every program of the tree shares: the user's configuration folder, lines to the user's terminal with control bytes escaped")
set(OSTREL2_ROOM_USES_base "")
set(OSTREL2_ROOM_HOLDS_framework/core "the Windows types and ids, `CObject` and run-time classes, `CString`, command targets and message tables, the resource tables, the application's name, the profile file")
set(OSTREL2_ROOM_USES_framework/core "")
set(OSTREL2_ROOM_HOLDS_framework/raster "the pixel loops: lines, fills, rectangles, coverage masks and copies on 32-bit bitmaps, and the queue that draws them band by band (built without Qt, so a Qt include fails)")
set(OSTREL2_ROOM_USES_framework/raster "")
set(OSTREL2_ROOM_HOLDS_framework/windows "`CWnd` and its Qt peer, the message-loop thread with the main window (`CWinThread`), the status bar, accelerators, the cursor, the paint pacer and its frame clock, and the window surface: the interface, its Qt-painter form, the factory that asks the platform's room for a view's surface and the pictures such a surface keeps as drawing operations until shown")
set(OSTREL2_ROOM_USES_framework/windows framework/core framework/raster Qt)
set(OSTREL2_ROOM_HOLDS_framework/platform/xcb "the window surface that views share with the X server (MIT-SHM), the pointer's moves heard anywhere on the screen (XInput 2), whether the session's X server answers")
set(OSTREL2_ROOM_USES_framework/platform/xcb framework/core framework/raster framework/windows Qt xcb)
set(OSTREL2_ROOM_HOLDS_framework/platform/wayland "the window surface that views share with the Wayland compositor (`wl_shm` buffers on a subsurface of their own, committed on frame callbacks), whether the session's compositor answers")
set(OSTREL2_ROOM_USES_framework/platform/wayland base framework/core framework/raster framework/windows Qt)
set(OSTREL2_ROOM_HOLDS_framework/gdi "`CDC` and `CPaintDC`, pens, brushes, bitmaps, the device contexts' text")
set(OSTREL2_ROOM_USES_framework/gdi framework/core framework/raster framework/windows Qt)
set(OSTREL2_ROOM_HOLDS_framework/dialogs "`CDialog` and its builder, dialog units, data exchange, message boxes, file dialogs, the modal loop and its closing state")
set(OSTREL2_ROOM_USES_framework/dialogs framework/core framework/windows Qt)
set(OSTREL2_ROOM_HOLDS_framework/docview "the document/view ring: `CWinApp`, `CSingleDocTemplate`, `CDocument`, `CFrameWnd`, `CView`, the command line")
set(OSTREL2_ROOM_USES_framework/docview
  base framework/core framework/raster framework/windows framework/gdi framework/dialogs Qt)
set(OSTREL2_ROOM_HOLDS_framework/app "`AfxWinMain`: Qt's application object, the platform, the version, termination signals, the run")
set(OSTREL2_ROOM_USES_framework/app
  base framework/core framework/raster framework/windows framework/platform/xcb framework/platform/wayland
  framework/gdi framework/dialogs framework/docview Qt)
set(OSTREL2_ROOM_HOLDS_link "`CSerialLink` on termios, the COMn port map, `BoardSession` (the board protocol)")
set(OSTREL2_ROOM_USES_link base)
set(OSTREL2_ROOM_HOLDS_sim "`zorvik-sim`, the simulated board")
set(OSTREL2_ROOM_USES_sim base)
set(OSTREL2_ROOM_HOLDS_res "menu, accelerators, strings, dialog templates and the Connect dialog's lists, icons, version block")
set(OSTREL2_ROOM_USES_res framework/)
set(OSTREL2_ROOM_HOLDS_dialogs "the Connect dialog and the About box")
set(OSTREL2_ROOM_USES_dialogs framework/ res)
set(OSTREL2_ROOM_HOLDS_view "`COstrel2View`: sample history, sampling cycle, the graph and its look, connection and channel commands")
set(OSTREL2_ROOM_USES_view base link framework/ res dialogs)
set(OSTREL2_ROOM_HOLDS_app "application object, main frame, document, console commands, `main()`")
set(OSTREL2_ROOM_USES_app base link framework/ res dialogs view)

# The room a file of the tree (or an included header) belongs to; empty for
# none (the framework's umbrella header, the tests).
function(room_of path out)
  set(room "")
  if(path MATCHES "^framework/platform/([^/]+)/")
    set(room "framework/platform/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^framework/([^/]+)/")
    set(room "framework/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^(base|link|sim|res|dialogs|view|app)/")
    set(room "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${room}" PARENT_SCOPE)
endfunction()

# True in ${out} when room may use used, by the table.
function(room_may_use room used out)
  set(allowed FALSE)
  if(used STREQUAL room)
    set(allowed TRUE)
  endif()
  foreach(entry IN LISTS OSTREL2_ROOM_USES_${room})
    if(used STREQUAL entry)
      set(allowed TRUE)
    elseif(entry MATCHES "/$")
      string(FIND "${used}" "${entry}" at)
      if(at EQUAL 0)
        set(allowed TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# The README's table of rooms, as Markdown lines.
function(ostrel2_rooms_table out)
  set(text "| folder | what it holds | what it may use |\n|---|---|---|\n")
  foreach(room IN LISTS OSTREL2_ROOMS)
    set(uses "${OSTREL2_ROOM_USES_${room}}")
    if(uses STREQUAL "")
      set(uses "the C++ library only")
    else()
      list(TRANSFORM uses REPLACE "^framework/$" "the framework's public headers")
      list(JOIN uses ", " uses)
    endif()
    string(APPEND text "| `${room}` | ${OSTREL2_ROOM_HOLDS_${room}} | ${uses} |\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(OSTREL2_ROOMS_TABLE_BEGIN "<!-- rooms: from cmake/Rooms.cmake; cmake -P cmake/RoomsTable.cmake writes it -->\n")
set(OSTREL2_ROOMS_TABLE_END "<!-- end of rooms -->")

# The README's text between the two markers, or a note that they are missing.
function(ostrel2_readme_rooms_table readme out)
  file(READ "${readme}" text)
  string(FIND "${text}" "${OSTREL2_ROOMS_TABLE_BEGIN}" begin)
  string(FIND "${text}" "${OSTREL2_ROOMS_TABLE_END}" end)
  if(begin LESS 0 OR end LESS begin)
    set(${out} "(no rooms table between the markers)" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${OSTREL2_ROOMS_TABLE_BEGIN}" skip)
  math(EXPR begin "${begin} + ${skip}")
  math(EXPR length "${end} - ${begin}")
  string(SUBSTRING "${text}" ${begin} ${length} table)
  set(${out} "${table}" PARENT_SCOPE)
endfunction()

# The CMake target each room builds into; ostrel2_framework stands for the
# whole framework ("framework/").
set(OSTREL2_ROOM_TARGETS
  framework/core=ostrel2_framework_core framework/raster=ostrel2_framework_raster
  framework/windows=ostrel2_framework_windows framework/platform/xcb=ostrel2_framework_xcb
  framework/platform/wayland=ostrel2_framework_wayland
  framework/gdi=ostrel2_framework_gdi framework/dialogs=ostrel2_framework_dialogs
  framework/docview=ostrel2_framework_docview framework/app=ostrel2_framework_app framework/=ostrel2_framework
  base=ostrel2_base link=ostrel2_link sim=zorvik_sim_core res=ostrel2_res dialogs=ostrel2_dialogs view=ostrel2_view
  app=ostrel2_app_core)

# Stops the configure step when a room's target links another room's target
# that its row does not name.
function(ostrel2_check_room_links)
  set(faults "")
  foreach(pair IN LISTS OSTREL2_ROOM_TARGETS)
    string(REGEX REPLACE "=.*" "" room "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" target "${pair}")
    set(room_of_${target} "${room}")
  endforeach()
  foreach(pair IN LISTS OSTREL2_ROOM_TARGETS)
    string(REGEX REPLACE "=.*" "" room "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" target "${pair}")
    if(room STREQUAL "framework/")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(linked IN LISTS links interface_links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" linked "${linked}")
      if(DEFINED room_of_${linked})
        room_may_use("${room}" "${room_of_${linked}}" allowed)
        if(NOT allowed)
          list(APPEND faults "${target} (${room}) links ${linked} (${room_of_${linked}}), which cmake/Rooms.cmake does not give it")
        endif()
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
endfunction()
