// The pictures the page hands to the core: a note card as the list draws its rows, the
// shadow blob, and any picture the user gives; all as premultiplied RGBA, top row first,
// as an ARGB_8888 bitmap holds them.

export const APP_BACKGROUND = '#f1f3f6';
const TITLE = '#20242b';
const SUBTITLE = '#6b7280';
const ACCENTS = ['#f59e0b', '#3b82f6', '#10b981', '#ef4444', '#8b5cf6'];

export const NOTES = [
  ['Buy milk and eggs', 'Today, 18:00  \u00b7  Groceries'],
  ['Call the plumber', 'Tomorrow  \u00b7  Home'],
  ['Draft the quarterly report', 'Fri 12 Dec  \u00b7  Work'],
  ['Book train tickets', 'Next week  \u00b7  Travel'],
  ['Water the plants', 'Every 3 days  \u00b7  Home'],
  ['Renew the library card', 'Sat 13 Dec  \u00b7  Errands'],
];

export function accent(note) {
  return ACCENTS[note % ACCENTS.length];
}

/** The note card of a row, width x height device pixels, opaque (the list's background in its corners). */
export function noteCard(width, height, note) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const g = canvas.getContext('2d');
  g.fillStyle = APP_BACKGROUND;
  g.fillRect(0, 0, width, height);
  const radius = Math.min(width, height) * 0.09;
  g.fillStyle = '#ffffff';
  g.beginPath();
  g.roundRect(0, 0, width, height, radius);
  g.fill();
  g.strokeStyle = '#e3e6eb';
  g.lineWidth = Math.max(1, height / 60);
  g.beginPath();
  g.roundRect(0.5, 0.5, width - 1, height - 1, radius);
  g.stroke();
  const dot = height * 0.56;
  const dotX = height * 0.22;
  const dotY = (height - dot) / 2;
  g.fillStyle = accent(note);
  g.beginPath();
  g.arc(dotX + dot / 2, dotY + dot / 2, dot / 2, 0, 2 * Math.PI);
  g.fill();
  const [title, subtitle] = NOTES[note % NOTES.length];
  g.fillStyle = '#ffffff';
  g.font = `bold ${Math.max(6, Math.floor(dot * 0.5))}px sans-serif`;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(title[0], dotX + dot / 2, dotY + dot / 2);
  g.textAlign = 'left';
  g.textBaseline = 'alphabetic';
  const textX = dotX * 2 + dot;
  g.fillStyle = TITLE;
  g.font = `bold ${Math.max(6, Math.floor(height * 0.22))}px sans-serif`;
  g.fillText(title, textX, height * 0.46);
  g.fillStyle = SUBTITLE;
  g.font = `${Math.max(5, Math.floor(height * 0.16))}px sans-serif`;
  g.fillText(subtitle, textX, height * 0.74);
  const box = height * 0.28;
  g.strokeStyle = accent(note);
  g.lineWidth = Math.max(1, height / 36);
  g.beginPath();
  g.roundRect(width - box - height * 0.25, (height - box) / 2, box, box, box / 3);
  g.stroke();
  return canvas;
}

/** A canvas's pixels as the core takes them. */
export function pictureOf(canvas) {
  const g = canvas.getContext('2d');
  const data = g.getImageData(0, 0, canvas.width, canvas.height).data;
  const pixels = new Uint8Array(data.length);
  for (let i = 0; i < data.length; i += 4) {
    const a = data[i + 3];
    pixels[i] = Math.round(data[i] * a / 255);
    pixels[i + 1] = Math.round(data[i + 1] * a / 255);
    pixels[i + 2] = Math.round(data[i + 2] * a / 255);
    pixels[i + 3] = a;
  }
  return { width: canvas.width, height: canvas.height, pixels };
}

function smoothStep(t) {
  const c = Math.max(0, Math.min(1, t));
  return c * c * (3 - 2 * c);
}

/** The shadow: a soft round blob of black, darkest in the middle, clear at the circle's edge. */
export function shadow(size) {
  const pixels = new Uint8Array(size * size * 4);
  const centre = size / 2;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const r = Math.hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
      pixels[(y * size + x) * 4 + 3] = Math.round(150 * (1 - smoothStep(r)));
    }
  }
  return { width: size, height: size, pixels };
}

/**
 * A picture of the user's as the paper: drawn on the list's background (the effect colours
 * the back of the paper from its first pixel, which must not be transparent), its longer
 * side at most maxSide pixels. Rejects what the browser cannot decode.
 */
export async function userPicture(file, maxSide) {
  const bitmap = await createImageBitmap(file);
  const scale = Math.min(1, maxSide / Math.max(bitmap.width, bitmap.height));
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(bitmap.width * scale));
  canvas.height = Math.max(1, Math.round(bitmap.height * scale));
  const g = canvas.getContext('2d');
  g.fillStyle = APP_BACKGROUND;
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
  bitmap.close();
  return canvas;
}
