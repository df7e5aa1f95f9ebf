// Reads out the views the program marks as announced, such as the waiting
// overlay's "Ending…": their names go into a status line that stays in the
// page, so a screen reader says them as they show, wherever its user is,
// and the line empties when they go.

export class Announcer {
  constructor(element) {
    this.element = element;
    this.ids = new Set();
  }

  // After a message: `states` the views it sent, `removed` the ids it took
  // away; `nodeOf` finds a view's node by id.
  changed(states, removed, nodeOf) {
    for (const state of states) {
      if (state.accessibilityAnnounced) this.ids.add(state.id);
      else this.ids.delete(state.id);
    }
    for (const id of removed) this.ids.delete(id);
    this.say(nodeOf);
  }

  renamed(from, to) {
    if (this.ids.delete(from)) this.ids.add(to);
  }

  clear() {
    this.ids.clear();
  }

  say(nodeOf) {
    if (!this.element) return;
    const names = [];
    for (const id of this.ids) {
      const element = nodeOf(id)?.element;
      if (!element?.isConnected || !element.checkVisibility()) continue;
      const name = element.getAttribute('aria-label') || element.textContent.trim();
      if (name) names.push(name);
    }
    const text = names.join(' ');
    if (this.element.textContent !== text) this.element.textContent = text;
  }
}
