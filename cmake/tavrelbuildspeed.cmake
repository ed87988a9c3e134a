# Shorter builds for every target of the tree, set from the top level so the
# folders' own lists stay as they are: the Qt headers the sources include most
# are precompiled once per kind of target, and the sources of each library and
# program are compiled in batches.
option(TAVREL_PCH "Precompile the Qt and standard headers the sources include most" ON)
option(TAVREL_UNITY "Compile the sources of each library and program in batches" ON)
set(TAVREL_UNITY_BATCH_SIZE 16 CACHE STRING "Sources compiled together in one batch when TAVREL_UNITY is on")
option(TAVREL_LLD "Link with lld when the compiler and the machine have it" ON)

# clang stamps a precompiled header with its time unless told not to, which
# keeps the compiler cache from reusing anything compiled with it.
if(TAVREL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# lld links the programs and tests in a fraction of the time of the default linker.
if(TAVREL_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    find_program(TAVREL_LLD_PROGRAM ld.lld)
    if(TAVREL_LLD_PROGRAM)
        include(CheckLinkerFlag)
        check_linker_flag(CXX "-fuse-ld=lld" TAVREL_HAVE_LLD)
        if(TAVREL_HAVE_LLD)
            add_link_options(-fuse-ld=lld)
        endif()
    endif()
endif()

# Sources that define an internal name (a constant or helper in an unnamed
# namespace, a macro) that another source of their target defines too: they
# compile on their own. Named by file name, so they stay found when moved.
set(TAVREL_UNITY_ALONE
    # core
    deviceaccess.cpp tcpchannel.cpp tracemasker.cpp deviceinput.cpp eventexport.cpp
    intelhexreader.cpp loggerdevice.cpp relayfunctions.cpp txdefinitions.cpp ttyspeed.cpp
    activemessagemodel.cpp windowslots.cpp memorydownload.cpp memoryupload.cpp sylkwriter.cpp
    # gui
    recordeditdialog.cpp eventdialog.cpp audioplayer.cpp gridstyle.cpp monitorfilecommands.cpp pausewindow.cpp
    logindialog.cpp passwordchangedialog.cpp
    # simulators, command line, service
    simloggerdevice.cpp linkcommands.cpp linksession.cpp loggercommands.cpp monitorcommand.cpp
    eventsequence.cpp)

# The headers of each Qt module the tree includes most (counted over the tree),
# with the standard headers every kind of target includes most.
set(TAVREL_PCH_CORE
    <QString> <QStringList> <QList> <QByteArray> <QByteArrayView> <QObject> <QDir> <QFile>
    <QFileInfo> <QDateTime> <QTimer> <QElapsedTimer> <QDeadlineTimer> <QHash>
    <memory> <optional> <functional> <algorithm> <array>)
set(TAVREL_PCH_NETWORK <QHostAddress>)
set(TAVREL_PCH_TEST <QTest> <QSignalSpy> <QTemporaryDir>)
set(TAVREL_PCH_WIDGETS
    <QWidget> <QApplication> <QDialog> <QPushButton> <QLabel> <QAction> <QVBoxLayout>
    <QHBoxLayout> <QLineEdit> <QCheckBox> <QComboBox> <QTabWidget> <QTableView> <QHeaderView> <QMenu>)

# Every target that a folder of the tree (or one below it) defines.
function(tavrel_tree_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        tavrel_tree_targets("${sub}" sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The Qt modules (Widgets, Test, Network) a target compiles against, directly or
# through the tree's libraries it links; the precompiled headers must not reach
# further, so the GUI-free core keeps failing on a widget include.
function(tavrel_qt_modules target out)
    set(modules)
    set(seen)
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue t)
        if(t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${t})
        foreach(module Widgets Test Network)
            if(t STREQUAL "Qt6::${module}" OR t STREQUAL "Qt::${module}")
                list(APPEND modules ${module})
            endif()
        endforeach()
        if(NOT TARGET ${t})
            continue()
        endif()
        get_target_property(imported ${t} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(links ${t} LINK_LIBRARIES)
        get_target_property(interface_links ${t} INTERFACE_LINK_LIBRARIES)
        foreach(l ${links} ${interface_links})
            if(l AND NOT l MATCHES "NOTFOUND$")
                list(APPEND queue ${l})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES modules)
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# The C++ sources a target compiles (its generated moc files aside).
function(tavrel_cxx_sources target out)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The headers to precompile for a target compiled against these Qt modules.
function(tavrel_pch_headers modules out)
    set(headers ${TAVREL_PCH_CORE})
    foreach(module ${modules})
        string(TOUPPER "${module}" upper)
        list(APPEND headers ${TAVREL_PCH_${upper}})
    endforeach()
    set(${out} ${headers} PARENT_SCOPE)
endfunction()

function(tavrel_speed_up_build)
    tavrel_tree_targets("${CMAKE_SOURCE_DIR}" targets)
    set(pch_hosts)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        tavrel_cxx_sources(${t} sources)
        list(LENGTH sources source_count)

        if(TAVREL_UNITY AND source_count GREATER 1)
            set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVREL_UNITY_BATCH_SIZE})
            # GCC takes a type from an unnamed namespace of a batched source
            # for one from a header and warns on each use.
            if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
                target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
            endif()
            foreach(src ${sources})
                get_filename_component(name "${src}" NAME)
                if(name IN_LIST TAVREL_UNITY_ALONE)
                    get_target_property(dir ${t} SOURCE_DIR)
                    set_source_files_properties("${src}" DIRECTORY "${dir}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
            endforeach()
        endif()

        if(NOT TAVREL_PCH OR source_count EQUAL 0)
            continue()
        endif()
        tavrel_qt_modules(${t} modules)
        tavrel_pch_headers("${modules}" headers)
        # A library has its own; programs of one source share one per kind of
        # target, as long as they are compiled alike, or go without.
        if(type STREQUAL "EXECUTABLE" AND source_count EQUAL 1)
            get_target_property(dir ${t} SOURCE_DIR)
            get_target_property(links ${t} LINK_LIBRARIES)
            get_target_property(defines ${t} COMPILE_DEFINITIONS)
            get_target_property(options ${t} COMPILE_OPTIONS)
            get_target_property(link_options ${t} LINK_OPTIONS)
            string(MD5 key "${dir}|${links}|${defines}|${options}|${link_options}|${modules}")
            list(APPEND pch_kinds ${key})
            list(APPEND pch_kind_${key} ${t})
        else()
            target_precompile_headers(${t} PRIVATE ${headers})
        endif()
    endforeach()

    list(REMOVE_DUPLICATES pch_kinds)
    foreach(key ${pch_kinds})
        list(LENGTH pch_kind_${key} count)
        if(count LESS 3)
            continue()
        endif()
        list(POP_FRONT pch_kind_${key} host)
        tavrel_qt_modules(${host} modules)
        tavrel_pch_headers("${modules}" headers)
        target_precompile_headers(${host} PRIVATE ${headers})
        foreach(t ${pch_kind_${key}})
            target_precompile_headers(${t} REUSE_FROM ${host})
        endforeach()
    endforeach()
endfunction()
