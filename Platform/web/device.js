// The device's motion sensor and orientation, where the browser has them,
// turned into the model's accelerometer readings (in g) and orientation.

const STANDARD_GRAVITY = 9.81;
const MIN_INTERVAL_MS = 100; // the model asks for about ten readings a second

export function watchDevice(report) {
  let last = 0;
  window.addEventListener('devicemotion', (event) => {
    const reading = event.accelerationIncludingGravity;
    if (!reading || reading.x === null) return;
    const now = performance.now();
    if (now - last < MIN_INTERVAL_MS) return;
    last = now;
    report('acceleration', {
      x: reading.x / STANDARD_GRAVITY,
      y: reading.y / STANDARD_GRAVITY,
      z: reading.z / STANDARD_GRAVITY,
    });
  });
  const orientation = screen.orientation;
  if (orientation) {
    orientation.addEventListener('change', () => report('orientation', { value: orientationName(orientation) }));
  }
}

function orientationName(orientation) {
  return {
    'portrait-primary': 'portrait',
    'portrait-secondary': 'portraitUpsideDown',
    'landscape-primary': 'landscapeLeft',
    'landscape-secondary': 'landscapeRight',
  }[orientation.type] ?? 'unknown';
}
