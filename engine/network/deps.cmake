# HTTP transfers on libcurl (in the browser: its fetch); JSON documents through nlohmann-json.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(engine PUBLIC nlohmann_json::nlohmann_json)
if(NOT EMSCRIPTEN)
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
endif()
