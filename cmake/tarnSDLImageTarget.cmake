# FindSDL_image gives variables only; wrap them in a target like the other dependencies. Used by
# the build and by the installed package.
if(NOT TARGET SDL::SDL_image)
  add_library(SDL::SDL_image INTERFACE IMPORTED)
  target_include_directories(SDL::SDL_image INTERFACE ${SDL_IMAGE_INCLUDE_DIRS})
  target_link_libraries(SDL::SDL_image INTERFACE ${SDL_IMAGE_LIBRARIES} SDL::SDL)
endif()
