package android.content;

/**
 * Host stand-in for Android's {@code android.content.Context}: only the system-service
 * lookup that the app sources make. Host code and tests subclass it to say what the
 * device offers.
 */
public abstract class Context {
  /** The name of the {@code android.app.ActivityManager} service. */
  public static final String ACTIVITY_SERVICE = "activity";

  /** The system service of that name, or null when there is none. */
  public abstract Object getSystemService(String name);
}
