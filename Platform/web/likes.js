// An object with `like` carries only what differs from an earlier object of
// the same message, and null for what that one has and it lacks; this gives
// every object its full state, so the rest of the client never sees `like`.
// Plain values in and out: the page and the node tests share it.

export function resolveLikes(objects) {
  const resolved = new Map();
  return objects.map((object) => {
    const state = object.like === undefined ? object : inherit(resolved.get(object.like), object);
    resolved.set(state.id, state);
    return state;
  });
}

// A new object rather than deletions from a copy: an object that lost
// properties by `delete` becomes slow for the engine to read, and a
// refresh reads thousands of these many times.
function inherit(earlier, object) {
  const state = {};
  for (const key in earlier) if (!(key in object)) state[key] = earlier[key];
  for (const key in object) if (key !== 'like' && object[key] !== null) state[key] = object[key];
  return state;
}
