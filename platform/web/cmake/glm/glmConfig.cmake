# glm for the web build: headers only, copied into the web prefix by tools/web.
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${OUTPOST_WEB_PREFIX}/include")
endif()
set(glm_FOUND TRUE)
