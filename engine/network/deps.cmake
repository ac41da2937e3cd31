# HTTP transfers: in the browser its fetch; on a phone libcurl for every URL; on a desktop plain
# http:// on Boost.Beast (header-only, no TLS) and https:// on libcurl. JSON documents through
# nlohmann-json.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(engine PUBLIC nlohmann_json::nlohmann_json)
if(NOT EMSCRIPTEN)
  # The curl transport serves the desktop's and the phone's own transports (their platform folders).
  file(GLOB curl_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/curl/*.cpp)
  target_sources(engine PRIVATE ${curl_sources})
  find_package(CURL REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(engine PRIVATE Threads::Threads)
  # A build that brings curl itself (the Android app's) links it in; elsewhere the shared system
  # library is opened at run time by the transport's thread (CurlLibrary), so only its headers here.
  get_target_property(curl_kind CURL::libcurl TYPE)
  if(ANDROID OR NOT curl_kind MATCHES "SHARED|UNKNOWN")
    target_link_libraries(engine PRIVATE CURL::libcurl)
    target_compile_definitions(engine PRIVATE ENGINE_CURL_LINKED)
  else()
    target_include_directories(engine PRIVATE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(engine PRIVATE ${CMAKE_DL_LIBS})
  endif()
  if(NOT ANDROID)
    # Asio and Beast, headers only: the plain-HTTP transport adds no shared library.
    find_package(Boost 1.74 REQUIRED)
    target_link_libraries(engine PRIVATE Boost::headers)
  endif()
endif()
