# The Jet catalog provider's sources: the platform library builds them, and so
# does the sanitizer build of the provider's damaged-file test.
set(JET_PROVIDER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/JetDatabase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetDump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetFileDump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetIsolatedReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetProvider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetQuery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetSql.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JetText.cpp
)
