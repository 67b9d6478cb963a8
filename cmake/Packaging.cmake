# What scripts/release takes from the build: the guide filled in with the
# version, release.env, which hands the version, names and archive name to
# the script, so that each has one source here, and the programs' link maps.

# The archive's name, from the version and the word size of the build. The
# release tests compute the same name, so it lives here once.
function(qor_package_file_name pointer_size out_var)
  if(pointer_size EQUAL 4)
    set(platform win32)
  else()
    set(platform win64)
  endif()
  set(${out_var} "qor-${PROJECT_VERSION}-${platform}" PARENT_SCOPE)
endfunction()

# The guide carries the version of the programs it describes.
configure_file(${PROJECT_SOURCE_DIR}/docs/admin-guide.md.in ${PROJECT_BINARY_DIR}/docs/admin-guide.md @ONLY)

qor_package_file_name(${CMAKE_SIZEOF_VOID_P} QOR_PACKAGE_FILE_NAME)
configure_file(${CMAKE_CURRENT_LIST_DIR}/release.env.in ${PROJECT_BINARY_DIR}/release.env @ONLY)

# The release's notices and bill of materials name what the linker really put
# into each program, so every link writes its map (in the format of
# Microsoft's linker, whose lines name each library member with its archive:
# packaging/link_map.py). Each program also gets its PDB in bin/, which its
# CodeView record names by file name alone. The link's own paths are given
# relative to the folder it runs in, since lld writes its command line into
# the PDB. The map leaves the program's bytes as they were; the PDB adds the
# CodeView record to them. A build that takes the programs from the shipped
# build (cmake/ShippedBuild.cmake) links none of them.
set(QOR_LINK_MAP_DIR ${PROJECT_BINARY_DIR}/link-maps)
file(MAKE_DIRECTORY ${QOR_LINK_MAP_DIR})
# Where the link looks for the libraries it names, for the same tool.
string(REPLACE ";" "\n" library_dirs "${QOR_LIBRARY_DIRS}")
file(WRITE ${QOR_LINK_MAP_DIR}/library-dirs.txt "${library_dirs}\n")
foreach(program qorgroups qorprobe qormodule qorcheck qorlog)
  if(QOR_SHIPPED_BUILD)
    break()
  endif()
  # Ninja runs every link in the top of the build folder, make in the
  # program's own folder.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(link_folder ${PROJECT_BINARY_DIR})
  else()
    get_target_property(link_folder ${program} BINARY_DIR)
  endif()
  file(RELATIVE_PATH map ${link_folder} ${QOR_LINK_MAP_DIR}/${program}.map)
  file(RELATIVE_PATH pdb ${link_folder} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program}.pdb)
  target_link_options(${program} PRIVATE "LINKER:-Xlink=-map:${map}" "LINKER:--pdb=${pdb}"
                      "LINKER:-Xlink=-pdbaltpath:%_PDB%" "LINKER:-Xlink=-pdbsourcepath:C:\\qor")
endforeach()
