find_package(SQLite3 REQUIRED)
target_link_libraries(engine PRIVATE SQLite::SQLite3)
