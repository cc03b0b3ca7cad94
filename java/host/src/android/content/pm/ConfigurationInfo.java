package android.content.pm;

/**
 * Host stand-in for Android's {@code android.content.pm.ConfigurationInfo}: the OpenGL ES
 * version that the device offers, as the platform reports it.
 */
public class ConfigurationInfo {
  /** The OpenGL ES version, major in the upper 16 bits and minor in the lower: 0x20000 is 2.0. */
  public int reqGlEsVersion;

  public ConfigurationInfo() {}

  /** The version as "major.minor". */
  public String getGlEsVersion() {
    return (reqGlEsVersion >>> 16) + "." + (reqGlEsVersion & 0xffff);
  }
}
