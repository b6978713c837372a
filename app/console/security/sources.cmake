# console/security: the security tab — SecurityLogic (changing the administrator PIN)
# and its QML. May include core/, lock/ and the console's shared headers.
target_sources(app PRIVATE
  console/security/securitylogic.cpp console/security/securitylogic.h)
list(APPEND APP_QML_FILES
  console/security/PwdField.qml
  console/security/SecurityTab.qml)
