# HTTP transfers on libcurl (in the browser: its fetch); JSON documents through nlohmann-json.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(engine PUBLIC nlohmann_json::nlohmann_json)
if(NOT EMSCRIPTEN)
  find_package(CURL REQUIRED)
  find_package(Threads REQUIRED)
  target_link_libraries(engine PRIVATE CURL::libcurl Threads::Threads)
endif()
