# console/security: the security tab — SecurityLogic (changing the administrator PIN)
# and its QML. May include core/, lock/ and the console's shared headers.
list(APPEND APP_QML_FILES
  console/security/PwdField.qml
  console/security/SecurityTab.qml)
