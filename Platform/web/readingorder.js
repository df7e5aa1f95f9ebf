// Reading order: line by line from the top, left to right within a line,
// as a person reads the screen. Two frames share a line when each one's
// vertical centre lies within the other. Plain values in and out, so the
// node tests can use it.

// Two [x, y, width, height] frames on one line.
export function sameLine(a, b) {
  const within = (frame, y) => y >= frame[1] && y < frame[1] + frame[3];
  return within(a, b[1] + b[3] / 2) && within(b, a[1] + a[3] / 2);
}

// `items` in reading order by `frameOf(item)`, as lines: an array of arrays.
// Items that start at the same place keep their given order.
export function readingLines(items, frameOf) {
  const frames = new Map(items.map((item) => [item, frameOf(item) ?? [0, 0, 0, 0]]));
  const byTop = [...items].sort((a, b) => frames.get(a)[1] - frames.get(b)[1]);
  const lines = [];
  for (const item of byTop) {
    const line = lines[lines.length - 1];
    if (line && sameLine(frames.get(line[0]), frames.get(item))) line.push(item);
    else lines.push([item]);
  }
  for (const line of lines) line.sort((a, b) => frames.get(a)[0] - frames.get(b)[0]);
  return lines;
}

export function inReadingOrder(items, frameOf) {
  return readingLines(items, frameOf).flat();
}
