# Copies the repository's hand-written assets (SOURCE) into the asset root (DESTINATION), when there are any.
if(EXISTS ${SOURCE})
  file(COPY ${SOURCE}/ DESTINATION ${DESTINATION})
endif()
