// Replays a view's recorded drawing on a canvas. Text is measured here, in
// the browser, because only the browser knows its fonts' widths.

import { cssColor, cssFont } from './common.js';

const ELLIPSIS = '\u2026';

// Cuts characters from the middle until the text fits, keeping its start and end.
export function truncateMiddle(text, fits) {
  if (fits(text)) return text;
  const characters = [...text];
  let keep = characters.length - 1;
  while (keep > 0) {
    const head = Math.ceil(keep / 2);
    const candidate = characters.slice(0, head).join('') + ELLIPSIS + characters.slice(characters.length - (keep - head)).join('');
    if (fits(candidate)) return candidate;
    keep -= 1;
  }
  return ELLIPSIS;
}

function wrapWords(context, text, width) {
  const lines = [];
  for (const paragraph of text.split('\n')) {
    let line = '';
    for (const word of paragraph.split(/(\s+)/)) {
      const candidate = line + word;
      if (line && context.measureText(candidate).width > width) {
        lines.push(line.trimEnd());
        line = word.trimStart();
      } else {
        line = candidate;
      }
    }
    lines.push(line);
  }
  return lines;
}

function drawText(context, op) {
  const [x, y, width, height] = op.rect;
  context.font = cssFont(op.font);
  context.textBaseline = 'top';
  const lineHeight = (op.font?.size ?? 12) * 1.2;
  let lines;
  if (op.lineBreak === 'middleTruncation') {
    lines = [truncateMiddle(op.text, (candidate) => context.measureText(candidate).width <= width)];
  } else {
    lines = wrapWords(context, op.text, width);
  }
  const visible = Math.max(1, Math.floor(height / lineHeight));
  const shown = lines.slice(0, visible);
  shown.forEach((line, index) => {
    const measured = context.measureText(line).width;
    let left = x;
    if (op.align === 'center') left = x + (width - measured) / 2;
    else if (op.align === 'right') left = x + width - measured;
    context.fillText(line, left, y + index * lineHeight);
  });
  return shown.join(' ');
}

// The toolkit's own look for parts of its controls that a program may
// replace with its own drawing.
function drawStandard(context, op) {
  const [x, y, width, height] = op.rect;
  context.save();
  const gradient = context.createLinearGradient(0, y, 0, y + height);
  if (op.element === 'backButton') {
    gradient.addColorStop(0, '#8b9bb3');
    gradient.addColorStop(1, '#4a6185');
    context.fillStyle = gradient;
    const radius = 4;
    const point = Math.min(12, width / 3);
    context.beginPath();
    context.moveTo(x, y + height / 2);
    context.lineTo(x + point, y);
    context.arcTo(x + width, y, x + width, y + height, radius);
    context.arcTo(x + width, y + height, x + point, y + height, radius);
    context.lineTo(x + point, y + height);
    context.closePath();
    context.fill();
  } else {
    gradient.addColorStop(0, '#b0bccd');
    gradient.addColorStop(1, '#6d84a2');
    context.fillStyle = gradient;
    context.fillRect(x, y, width, height);
  }
  context.restore();
}

const images = new Map();

function imageFor(url, redraw) {
  let image = images.get(url);
  if (!image) {
    image = new Image();
    image.src = url;
    images.set(url, image);
  }
  if (!image.complete) image.addEventListener('load', redraw, { once: true });
  return image;
}

// Returns the texts drawn, in full, which become the view's accessible name.
export function replay(canvas, operations, width, height, redraw) {
  const scale = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(width * scale));
  canvas.height = Math.max(1, Math.round(height * scale));
  const context = canvas.getContext('2d');
  context.setTransform(scale, 0, 0, scale, 0, 0);
  context.clearRect(0, 0, width, height);
  const texts = [];
  const shownTexts = [];
  for (const op of operations) {
    switch (op.op) {
      case 'save': context.save(); break;
      case 'restore': context.restore(); break;
      case 'translate': context.translate(op.x, op.y); break;
      case 'scale': context.scale(op.x, op.y); break;
      case 'fillColor': context.fillStyle = cssColor(op.color); break;
      case 'fillRect': context.fillRect(...op.rect); break;
      case 'beginPath': context.beginPath(); break;
      case 'moveTo': context.moveTo(op.x, op.y); break;
      case 'lineTo': context.lineTo(op.x, op.y); break;
      case 'arcTo': context.arcTo(op.x1, op.y1, op.x2, op.y2, op.radius); break;
      case 'closePath': context.closePath(); break;
      case 'fillPath': context.fill(); break;
      case 'image': {
        const image = imageFor(op.url, redraw);
        if (image.complete && image.naturalWidth) context.drawImage(image, ...op.rect);
        break;
      }
      case 'text':
        context.save();
        if (op.color) context.fillStyle = cssColor(op.color);
        shownTexts.push(drawText(context, op));
        texts.push(op.text);
        context.restore();
        break;
      case 'standard': drawStandard(context, op); break;
      default: break; // an operation this client does not know draws nothing
    }
  }
  // What fits is drawn; the whole text is what a screen reader should hear.
  canvas.dataset.shownText = shownTexts.join(' ');
  return texts.join(' ');
}
