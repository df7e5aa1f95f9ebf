// Which renderer shows which toolkit kind, and the client's own short name
// for it (the element's data-kind and kind-… class). Messages carry the
// toolkit's kind names; this table is the one place that knows them. A kind
// it does not know is shown as a plain view, so a newer display still shows
// its frames, and is reported once on the console.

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

const kinds = new Map([
  ['View', { name: 'view', renderer: view }],
  ['Window', { name: 'window', renderer: view }],
  ['Label', { name: 'label', renderer: label }],
  ['Button', { name: 'button', renderer: button }],
  ['Switch', { name: 'switch', renderer: toggle }],
  ['TabBar', { name: 'tabbar', renderer: tabbar }],
  ['NavigationBar', { name: 'navbar', renderer: navbar }],
  ['TableView', { name: 'table', renderer: table }],
  ['TableViewCell', { name: 'cell', renderer: cell }],
  ['SearchBar', { name: 'searchbar', renderer: searchbar }],
  ['SegmentedControl', { name: 'segmented', renderer: segmented }],
  ['AlertView', { name: 'alert', renderer: dialog }],
  ['ActionSheet', { name: 'sheet', renderer: dialog }],
  ['ActivityIndicator', { name: 'indicator', renderer: indicator }],
  ['WebView', { name: 'webview', renderer: webview }],
  ['ScrollView', { name: 'scrollview', renderer: scrollview }],
]);

const unknown = { name: 'view', renderer: view };
const reported = new Set();

// { name, renderer } for a toolkit kind.
export function kindOf(toolkitKind) {
  const known = kinds.get(toolkitKind);
  if (known) return known;
  if (!reported.has(toolkitKind)) {
    reported.add(toolkitKind);
    console.warn(`velmark: no renderer for kind ${JSON.stringify(toolkitKind)}; shown as a plain view`);
  }
  return unknown;
}
