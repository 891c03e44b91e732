-- Demo clock-ins: the staff's shifts from the first day of last month up to
-- today, dated from the day the demo is loaded so the working-hours screen
-- (which opens on the current month) always has something to show.
--   * Anna: weekday day shifts around 08:00-16:30, a few Saturdays
--   * Bjarni: afternoon and evening shifts, Friday nights over midnight
--   * Guðrún: night shifts 22:00-06:00 across midnight, some weekends
--   * Daði: weekend shifts, and clocked in right now (no clock-out yet)
-- Choices are made with CRC32 of fixed texts rather than RAND(), so every
-- load gives the same pattern.

INSERT INTO timaskraningworkinghours (DayOfTheWeekInNumber, DayOfTheWeekInText, StartTime, EndTime)
SELECT w.n, w.txt, w.s, w.e
FROM (SELECT 1 AS n, 'Sunnudagur' AS txt, '00:00:00' AS s, '00:00:00' AS e
      UNION ALL SELECT 2, 'Mánudagur',   '08:00:00', '17:00:00'
      UNION ALL SELECT 3, 'Þriðjudagur', '08:00:00', '17:00:00'
      UNION ALL SELECT 4, 'Miðvikudagur','08:00:00', '17:00:00'
      UNION ALL SELECT 5, 'Fimmtudagur', '08:00:00', '17:00:00'
      UNION ALL SELECT 6, 'Föstudagur',  '08:00:00', '17:00:00'
      UNION ALL SELECT 7, 'Laugardagur', '00:00:00', '00:00:00') w
WHERE NOT EXISTS (SELECT 1 FROM timaskraningworkinghours);

-- The days of the period, today excluded (today's shifts are below).
CREATE TEMPORARY TABLE demo_days AS
SELECT CURDATE() - INTERVAL seq DAY AS d
FROM seq_1_to_70
WHERE CURDATE() - INTERVAL seq DAY >= DATE_FORMAT(CURDATE() - INTERVAL 1 MONTH, '%Y-%m-01');

-- Anna: Monday to Friday, and every third Saturday morning.
INSERT INTO timaskraning (salesperson, timi_in, timi_ut, ath)
SELECT 'anna',
       d + INTERVAL (7 * 60 + 50 + CRC32(CONCAT('anna-in', d)) % 25) MINUTE,
       d + INTERVAL (16 * 60 + CRC32(CONCAT('anna-out', d)) % 75) MINUTE,
       IF(CRC32(CONCAT('anna-ath', d)) % 9 = 0, 'Vörutalning eftir lokun', '')
FROM demo_days
WHERE WEEKDAY(d) < 5 OR (WEEKDAY(d) = 5 AND DAYOFYEAR(d) % 3 = 0);

-- Bjarni: afternoons Monday to Thursday, Friday night until early Saturday.
INSERT INTO timaskraning (salesperson, timi_in, timi_ut, ath)
SELECT 'bjarni',
       d + INTERVAL (13 * 60 + 30 + CRC32(CONCAT('bjarni-in', d)) % 45) MINUTE,
       d + INTERVAL (21 * 60 + CRC32(CONCAT('bjarni-out', d)) % 90) MINUTE,
       ''
FROM demo_days
WHERE WEEKDAY(d) BETWEEN 0 AND 3 AND CRC32(CONCAT('bjarni-off', d)) % 5 <> 0;
INSERT INTO timaskraning (salesperson, timi_in, timi_ut, ath)
SELECT 'bjarni',
       d + INTERVAL 20 HOUR,
       d + INTERVAL (24 * 60 + 3 * 60 + CRC32(CONCAT('bjarni-night', d)) % 120) MINUTE,
       'Næturvakt'
FROM demo_days
WHERE WEEKDAY(d) = 4;

-- Guðrún: night shifts on four nights of the week, over midnight.
INSERT INTO timaskraning (salesperson, timi_in, timi_ut, ath)
SELECT 'gudrun',
       d + INTERVAL (21 * 60 + 45 + CRC32(CONCAT('gudrun-in', d)) % 30) MINUTE,
       d + INTERVAL (24 * 60 + 5 * 60 + 45 + CRC32(CONCAT('gudrun-out', d)) % 45) MINUTE,
       IF(CRC32(CONCAT('gudrun-ath', d)) % 11 = 0, 'Móttaka á vörum', '')
FROM demo_days
WHERE WEEKDAY(d) IN (0, 2, 4, 5) AND d < CURDATE() - INTERVAL 1 DAY;

-- Daði: Saturdays and Sundays.
INSERT INTO timaskraning (salesperson, timi_in, timi_ut, ath)
SELECT 'dadi',
       d + INTERVAL (10 * 60 + CRC32(CONCAT('dadi-in', d)) % 30) MINUTE,
       d + INTERVAL (17 * 60 + CRC32(CONCAT('dadi-out', d)) % 60) MINUTE,
       ''
FROM demo_days
WHERE WEEKDAY(d) >= 5;

-- Daði is at work right now: clocked in three hours ago, not yet out.
INSERT INTO timaskraning (salesperson, timi_in, timi_ut, ath)
VALUES ('dadi', NOW() - INTERVAL 3 HOUR - INTERVAL SECOND(NOW()) SECOND, NULL, '');

DROP TEMPORARY TABLE demo_days;
