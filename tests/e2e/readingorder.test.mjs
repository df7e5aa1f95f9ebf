// The reading order the page gives a view's subviews, on plain frames
// without a browser: lines from the top, left to right within a line.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { inReadingOrder } from '../../Platform/web/readingorder.js';

const order = (views) => inReadingOrder(views, (view) => view.frame).map((view) => view.name);

test('views are read line by line from the top, left to right, whatever order they were added in', () => {
  const cases = [
    {
      what: 'a page over which the tab bar was added first',
      views: [
        { name: 'tab bar', frame: [0, 411, 320, 49] },
        { name: 'top bar', frame: [0, 0, 320, 44] },
        { name: 'page', frame: [0, 44, 320, 367] },
      ],
      read: ['top bar', 'page', 'tab bar'],
    },
    {
      what: 'a bar whose right button was added before its left one, a little higher',
      views: [
        { name: 'Done', frame: [254, 7, 58, 30] },
        { name: 'Back', frame: [6, 8, 46, 30] },
      ],
      read: ['Back', 'Done'],
    },
    {
      what: 'a button at the bottom added before the texts above it',
      views: [
        { name: 'One-tap clean', frame: [80, 321, 160, 40] },
        { name: 'Most memory', frame: [19, 181, 282, 21] },
        { name: 'Free', frame: [30, 10, 260, 30] },
      ],
      read: ['Free', 'Most memory', 'One-tap clean'],
    },
    {
      // Each one's middle must lie within the other: a tall view beside a
      // short one at its top is a line of its own.
      what: 'a tall view and a short one at its top',
      views: [
        { name: 'tall', frame: [200, 0, 100, 300] },
        { name: 'short', frame: [0, 10, 100, 20] },
      ],
      read: ['tall', 'short'],
    },
    {
      what: 'views at one place, a screen laid over the pages',
      views: [
        { name: 'pages', frame: [0, 0, 320, 460] },
        { name: 'More', frame: [0, 0, 320, 460] },
      ],
      read: ['pages', 'More'],
    },
  ];
  for (const { what, views, read } of cases) assert.deepEqual(order(views), read, what);
});
