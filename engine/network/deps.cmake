# HTTP transfers on libcurl; JSON documents through nlohmann-json.
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(engine PRIVATE CURL::libcurl Threads::Threads PUBLIC nlohmann_json::nlohmann_json)
