# Writes the rooms table of cmake/Rooms.cmake into the README between its markers.
# Run from the top of the tree as: cmake -P cmake/RoomsTable.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Rooms.cmake)
set(readme ${CMAKE_CURRENT_LIST_DIR}/../README.md)
ostrel2_rooms_table(table)
ostrel2_readme_rooms_table(${readme} old)
file(READ ${readme} text)
string(REPLACE "${OSTREL2_ROOMS_TABLE_BEGIN}${old}${OSTREL2_ROOMS_TABLE_END}"
               "${OSTREL2_ROOMS_TABLE_BEGIN}${table}${OSTREL2_ROOMS_TABLE_END}" text "${text}")
file(WRITE ${readme} "${text}")
