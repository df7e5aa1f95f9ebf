// Which renderer shows which toolkit kind. A kind this client does not know
// is shown as a plain view, so a newer display still shows its frames.

import * as view from './views/view.js';
import * as label from './views/label.js';
import * as button from './views/button.js';
import * as toggle from './views/switch.js';
import * as tabbar from './views/tabbar.js';
import * as navbar from './views/navbar.js';
import * as table from './views/table.js';
import * as cell from './views/cell.js';
import * as searchbar from './views/searchbar.js';
import * as segmented from './views/segmented.js';
import * as dialog from './views/dialog.js';
import * as indicator from './views/indicator.js';
import * as webview from './views/webview.js';
import * as scrollview from './views/scrollview.js';

const renderers = new Map([
  ['view', view],
  ['window', view],
  ['image', view],
  ['label', label],
  ['button', button],
  ['switch', toggle],
  ['tabbar', tabbar],
  ['navbar', navbar],
  ['table', table],
  ['cell', cell],
  ['searchbar', searchbar],
  ['segmented', segmented],
  ['alert', dialog],
  ['sheet', dialog],
  ['indicator', indicator],
  ['webview', webview],
  ['scrollview', scrollview],
]);

export function rendererFor(kind) {
  return renderers.get(kind) ?? view;
}
