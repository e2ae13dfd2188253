# The package configuration of the install tree: find_package(ClientSettings) gives
# ClientSettings::Framework (the framework's headers), ClientSettings::PluginClientSettings
# (the plug-in, for its file), ClientSettings::pluginhost and ClientSettings_PLUGIN_DIR.
include(CMakePackageConfigHelpers)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ClientSettingsConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ClientSettingsConfig.cmake
  INSTALL_DESTINATION ${CLIENTSETTINGS_INSTALL_CMAKEDIR}
  PATH_VARS CLIENTSETTINGS_INSTALL_PLUGINDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ClientSettingsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(EXPORT ClientSettingsTargets NAMESPACE ClientSettings:: DESTINATION ${CLIENTSETTINGS_INSTALL_CMAKEDIR})
install(FILES ${CMAKE_BINARY_DIR}/ClientSettingsConfig.cmake ${CMAKE_BINARY_DIR}/ClientSettingsConfigVersion.cmake
  DESTINATION ${CLIENTSETTINGS_INSTALL_CMAKEDIR})
