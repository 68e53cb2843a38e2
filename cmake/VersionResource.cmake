# Embeds a Windows-style version resource (VS_VERSIONINFO) into an executable's
# ELF section ".tralvisync_version", where ReadVersionInfoString finds it just
# as it finds the resource of a PE file.
#
#   tralvisync_embed_version(<target>
#     COMPANY <text> PRODUCT <text> INTERNAL <text>
#     FILE_VERSION <a.b.c[.d]> PRODUCT_VERSION <a.b.c[.d]> DESCRIPTION <text>)
#
# The block is generated at build time by a small host tool of our own.
include_guard(GLOBAL)

set(_tralvisync_versioninfo_dir ${CMAKE_CURRENT_LIST_DIR}/../tools/versioninfo)

add_executable(tralvisync_versiongen
  ${_tralvisync_versioninfo_dir}/versiongen.cpp
  ${_tralvisync_versioninfo_dir}/VersionBlob.cpp)

function(tralvisync_embed_version target)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
    "COMPANY;PRODUCT;INTERNAL;FILE_VERSION;PRODUCT_VERSION;DESCRIPTION" "")
  foreach(required COMPANY PRODUCT INTERNAL FILE_VERSION PRODUCT_VERSION)
    if(NOT arg_${required})
      message(FATAL_ERROR "tralvisync_embed_version(${target}): ${required} is missing")
    endif()
  endforeach()
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()

  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND tralvisync_versiongen ${source} ${arg_FILE_VERSION} ${arg_PRODUCT_VERSION}
      "CompanyName=${arg_COMPANY}"
      "FileDescription=${arg_DESCRIPTION}"
      "FileVersion=${arg_FILE_VERSION}"
      "InternalName=${arg_INTERNAL}"
      "OriginalFileName=${output_name}"
      "ProductName=${arg_PRODUCT}"
      "ProductVersion=${arg_PRODUCT_VERSION}"
    DEPENDS tralvisync_versiongen
    COMMENT "Generating the version resource of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
