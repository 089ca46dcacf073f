# Turns resources/resources.table into an object library that carries every listed asset's bytes
# inside the executable (.incbin), with the lookup table that loadEmbeddedResource searches.
#
# vor_embed_resources(<target> TABLE <file> GENERATED_DIR <dir> [GENERATOR <target>])

function(vor_read_resource_table table out_lines)
    file(STRINGS "${table}" raw)
    set(lines "")
    foreach(line IN LISTS raw)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(LENGTH fields n)
        if(NOT n EQUAL 4)
            message(FATAL_ERROR "${table}: expected 'type id hint source', got: ${line}")
        endif()
        list(APPEND lines "${line}")
    endforeach()
    set(${out_lines} "${lines}" PARENT_SCOPE)
endfunction()

# The generated/ files of a table, as absolute paths under gen_dir.
function(vor_generated_assets table gen_dir out_files)
    vor_read_resource_table("${table}" lines)
    set(files "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]+" ";" f "${line}")
        list(GET f 3 source)
        if(source MATCHES "^generated/(.*)$")
            list(APPEND files "${gen_dir}/${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    set(${out_files} "${files}" PARENT_SCOPE)
endfunction()

function(vor_embed_resources target)
    cmake_parse_arguments(ARG "" "TABLE;GENERATED_DIR;GENERATOR" "" ${ARGN})
    vor_read_resource_table("${ARG_TABLE}" lines)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_TABLE}")

    set(asm "")
    set(entries "")
    set(deps "")
    set(i 0)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]+" ";" f "${line}")
        list(GET f 0 type)
        list(GET f 1 id)
        list(GET f 2 hint)
        list(GET f 3 source)
        if(source MATCHES "^generated/(.*)$")
            set(path "${ARG_GENERATED_DIR}/${CMAKE_MATCH_1}")
        elseif(source MATCHES "^/")
            set(path "${source}")
            if(NOT EXISTS "${path}")
                message(FATAL_ERROR "resource ${type} ${id}: ${path} is missing (run scripts/install-deps)")
            endif()
        else()
            set(path "${CMAKE_SOURCE_DIR}/${source}")
            if(NOT EXISTS "${path}")
                message(FATAL_ERROR "resource ${type} ${id}: ${path} is missing")
            endif()
        endif()
        list(APPEND deps "${path}")
        string(APPEND asm
            "    \".balign 16\\n\"\n"
            "    \"vor_res_${i}_begin:\\n\"\n"
            "    \".incbin \\\"${path}\\\"\\n\"\n"
            "    \"vor_res_${i}_end:\\n\"\n"
            "    \".byte 0\\n\"\n")
        string(APPEND decls "extern const unsigned char vor_res_${i}_begin[] __asm__(\"vor_res_${i}_begin\");\n"
                            "extern const unsigned char vor_res_${i}_end[] __asm__(\"vor_res_${i}_end\");\n")
        string(APPEND entries "    {\"${type}\", ${id}, \"${hint}\", vor_res_${i}_begin, vor_res_${i}_end},\n")
        math(EXPR i "${i} + 1")
    endforeach()

    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp")
    string(CONCAT content "// Generated from ${ARG_TABLE}; do not edit.\n"
        "#include \"platform/process/embedded_table.h\"\n\n"
        "__asm__(\".section .rodata\\n\"\n${asm}    \".previous\\n\");\n\n"
        "${decls}\n"
        "namespace fw {\n"
        "const EmbeddedEntry embeddedEntries[] = {\n${entries}};\n"
        "const std::size_t embeddedEntryCount = sizeof(embeddedEntries) / sizeof(embeddedEntries[0]);\n"
        "} // namespace fw\n")
    file(CONFIGURE OUTPUT "${out}" CONTENT "${content}" @ONLY)

    add_library(${target} OBJECT "${out}")
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src")
    set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${deps}")
    if(ARG_GENERATOR)
        add_dependencies(${target} ${ARG_GENERATOR})
    endif()
endfunction()

# Writes a header that names every asset of the table, so that code asks for an asset by name
# and the table stays the one place that spells out its hint, id and type.
#   RZ_OBJ 132 ../resources/sphere.obj ...   ->   inline constexpr fw::AssetName kSphereObj{...};
# The name is the hint's file name in CamelCase, its extension included.
#
# vor_named_assets(TABLE <file> HEADER <path>)
function(vor_named_assets)
    cmake_parse_arguments(ARG "" "TABLE;HEADER" "" ${ARGN})
    file(RELATIVE_PATH table_name "${CMAKE_SOURCE_DIR}" "${ARG_TABLE}")
    vor_read_resource_table("${ARG_TABLE}" lines)
    set(names "")
    set(constants "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]+" ";" f "${line}")
        list(GET f 0 type)
        list(GET f 1 id)
        list(GET f 2 hint)
        get_filename_component(file_name "${hint}" NAME)
        string(REGEX REPLACE "[_.]" ";" words "${file_name}")
        set(name "k")
        foreach(word IN LISTS words)
            string(SUBSTRING "${word}" 0 1 first)
            string(SUBSTRING "${word}" 1 -1 rest)
            string(TOUPPER "${first}" first)
            string(APPEND name "${first}${rest}")
        endforeach()
        if(name IN_LIST names)
            message(FATAL_ERROR "${ARG_TABLE}: two assets would be named ${name}")
        endif()
        list(APPEND names "${name}")
        string(APPEND constants
            "inline constexpr fw::AssetName ${name}{\"${hint}\", ${id}, \"${type}\"};\n")
    endforeach()
    string(CONCAT content
        "// named_assets.h -- every embedded asset by name, generated from ${table_name}; do not edit.\n"
        "#pragma once\n\n"
        "#include \"platform/process/resources.h\"\n\n"
        "namespace assets {\n\n${constants}\n} // namespace assets\n")
    # Rewritten only when its text changes, so a configure run rebuilds nothing needlessly.
    file(CONFIGURE OUTPUT "${ARG_HEADER}" CONTENT "${content}" @ONLY)
endfunction()
