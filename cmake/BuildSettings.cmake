# Build settings: compiled-in configuration shared by the game and the asset tool.
set(ZORVANTA_ATLAS_KEY "0x5a1c7e93,0x2b4d8f06,0x9e3a71c5,0x47d0b2e8" CACHE STRING
    "Four 32-bit words of the sprite-atlas encryption key (the asset tool encrypts with it, the game decrypts)")
# A loopback default: a build without a real server asks no name server anywhere. Empty: no
# server, nothing is asked (the page's default; a page may name a path of its own origin, "/promo").
set(ZORVANTA_PROMO_URL "http://127.0.0.1:8765" CACHE STRING
    "Base address of the promotion server")
# Build trees configured with the earlier default, a name to be looked up, move to the loopback one.
if(ZORVANTA_PROMO_URL STREQUAL "http://promo.zorvanta.invalid")
  set(ZORVANTA_PROMO_URL "http://127.0.0.1:8765" CACHE STRING "Base address of the promotion server" FORCE)
endif()
set(ZORVANTA_HOST_CLASS "org/zorvanta/game/AppActivity" CACHE STRING
    "Class path, slash-separated, of the host activity whose static methods the game calls")
set(ZORVANTA_STORE_PAGE "https://play.google.com/store/apps/details?id=org.zorvanta.game" CACHE STRING
    "Web address of the game's store page: rated and shared where the game is its own host (desktop, page)")
set(ZORVANTA_AD_UNIT_1 "pub-0000000000000000/1000000001" CACHE STRING "First advertising unit identifier")
set(ZORVANTA_AD_UNIT_2 "pub-0000000000000000/1000000002" CACHE STRING "Second advertising unit identifier")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
