package android.app;

import android.content.pm.ConfigurationInfo;

/**
 * Host stand-in for Android's {@code android.app.ActivityManager}: the device configuration
 * that the app sources ask for. Host-only: the public constructor, which says what the
 * modelled device offers (on a device the platform makes the instance).
 */
public class ActivityManager {
  private final ConfigurationInfo configuration;

  /** Host-only: a device whose configuration is that given. */
  public ActivityManager(ConfigurationInfo configuration) {
    this.configuration = configuration;
  }

  public ConfigurationInfo getDeviceConfigurationInfo() {
    return configuration;
  }
}
