# The desktops' picture files, in framework/: a picture file read once into memory, its header
# checked and the decoder of its kind run on those bytes. Listed once here for the desktops'
# platform files (cmake/platforms/) and both fuzz builds (fuzz/), which prefix the folder.
set(tarn_picture_sources
  tarn_picture_decode.cpp
  tarn_picture_header.cpp
  tarn_picture_kind.cpp
  tarn_picture_stream.cpp
  tarn_png_chunks.cpp
  tarn_surface_lock.cpp
)
# Each desktop's read of the file (tarn_platformReadPictureFile) beside them.
set(tarn_picture_sources_posix ${tarn_picture_sources} tarn_picturefile_posix.cpp)
set(tarn_picture_sources_win32 ${tarn_picture_sources} tarn_picturefile_win32.cpp)
