# console/pictures: what the appearance and screen saver tabs share of pictures — the
# copies the console makes of picked files, the thumbnails and the tile that shows one.
# May include core/ and design/.
target_sources(app PRIVATE
  console/pictures/picturecopies.cpp console/pictures/picturecopies.h
  console/pictures/picturethumbs.cpp console/pictures/picturethumbs.h)
list(APPEND APP_QML_FILES
  console/pictures/PictureTile.qml)
