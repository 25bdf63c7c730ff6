// The phone page of the browser remote: the console's keys send commands,
// and what the display shows comes from the events.
'use strict';

const entered = { route: '', section: '' };
let target = 'route';
let state = null;

function $(id) { return document.getElementById(id); }

function tell(text) { $('message').textContent = text; }

let sending = 0;

// One command; the body is marked while any is on its way.
async function send(line) {
  document.body.classList.toggle('sending', ++sending > 0);
  try {
    const response = await fetch('/api/command', { method: 'POST', body: line, headers: { 'Content-Type': 'text/plain' } });
    if (!response.ok) { tell('HTTP ' + response.status); return false; }
    const answer = await response.json();
    tell(answer.ok ? '' : answer.answer);
    return answer.ok;
  } catch (e) {
    tell(String(e));
    return false;
  } finally {
    document.body.classList.toggle('sending', --sending > 0);
  }
}

function showEntry() {
  $('routeEntered').textContent = entered.route;
  $('sectionEntered').textContent = entered.section;
  $('keyRoute').classList.toggle('chosen', target === 'route');
  $('keySection').classList.toggle('chosen', target === 'section');
}

function show(s) {
  state = s;
  $('route').textContent = '系統 ' + (s.route || '-') + (s.rowCount > 0 ? '  区間 ' + s.section : '');
  $('row').textContent = s.rowCount > 0 ? s.row + ' / ' + s.rowCount : '-';
  $('stop').textContent = s.cleared ? '（表示消去）' : (s.stopName || '-');
  // Each ticket on the display now with its fare, then blank places up to
  // the model's places: a later page or a model of more places shows its
  // own tickets, each with its number.
  const fares = $('fares');
  fares.classList.toggle('many', s.places > 16);
  const cells = s.shown.map((p) => {
    const cell = document.createElement('span');
    const ticket = document.createElement('b');
    ticket.textContent = String(p.ticket);
    cell.append(ticket, String(p.fare));
    return cell;
  });
  while (cells.length < s.places)
    cells.push(document.createElement('span'));
  fares.replaceChildren(...cells);
  $('clear').classList.toggle('on', s.cleared);
  $('lateNight').classList.toggle('on', s.lateNight);
  $('autoRun').classList.toggle('on', s.autoRun);
  for (const b of document.querySelectorAll('[data-light]'))
    b.classList.toggle('on', b.dataset.light === s.backlight);
}

function listen() {
  const events = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/api/events');
  events.onmessage = (e) => {
    if (typeof e.data === 'string' && e.data.startsWith('state '))
      show(JSON.parse(e.data.slice(6)));
  };
  events.onclose = () => { tell('接続が切れました。再接続します…'); setTimeout(listen, 1000); };
  events.onopen = () => tell('');
}

function tapped(button, run) { button.addEventListener('click', run); }

for (const key of document.querySelectorAll('[data-digit]'))
  tapped(key, () => {
    const max = target === 'route' ? 5 : 3;
    if (entered[target].length < max) entered[target] += key.dataset.digit;
    showEntry();
  });
tapped($('keyRoute'), () => { target = 'route'; entered.route = ''; showEntry(); });
tapped($('keySection'), () => { target = 'section'; entered.section = ''; showEntry(); });
tapped($('keyReset'), async () => {
  // Marked from the tap on, across the three commands.
  document.body.classList.add('sending');
  ++sending;
  try {
    if (entered.route && !(await send('route ' + entered.route))) return;
    if (entered.section && !(await send('section ' + entered.section))) return;
    await send('reset');
  } finally {
    document.body.classList.toggle('sending', --sending > 0);
  }
});
for (const b of document.querySelectorAll('[data-command]'))
  tapped(b, () => send(b.dataset.command));
tapped($('lateNight'), () => send('late-night ' + (state && state.lateNight ? 'off' : 'on')));
tapped($('autoRun'), () => send('auto-run ' + (state && state.autoRun ? 'off' : 'on')));

showEntry();
listen();
